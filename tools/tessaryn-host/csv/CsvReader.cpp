#include "csv/CsvReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>

#include "csv/BarTimes.h"
#include "csv/CellNumber.h"
#include "csv/CsvFields.h"
#include "standin/Names.h"
#include "text/InputError.h"
#include "text/MessageText.h"

namespace tessaryn::tool {

namespace {

std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

bool IsDateName(std::string_view name) {
    for (const char* label : {"date", "time", "datetime", "timestamp"}) {
        if (standin::SameNameIgnoringCase(name, label)) {
            return true;
        }
    }
    return false;
}

std::string ColumnText(size_t index, const std::string& name) {
    return "column " + std::to_string(index + 1) + " (" + name + ")";
}

// Reads lines from a file or standard input in large blocks, one at a time as views into the
// block, without the line end (LF or CRLF) and, on the first line, without a UTF-8 byte order
// mark. A line longer than the block grows it.
class LineSource {
  public:
    explicit LineSource(const std::string& path) : path_(path), buffer_(1 << 20) {
        if (path != "-") {
            file_.open(path, std::ios::binary);
            if (!file_) {
                throw InputError("cannot read " + path);
            }
        }
    }

    bool Next(std::string_view& line) {
        const char* found = nullptr;
        while ((found = static_cast<const char*>(
                    std::memchr(buffer_.data() + begin_, '\n', end_ - begin_))) == nullptr) {
            if (atEnd_) {
                if (begin_ == end_) {
                    return false;
                }
                // The last line lacks its line end.
                found = buffer_.data() + end_;
                break;
            }
            Refill();
        }
        line = std::string_view(buffer_.data() + begin_,
                                static_cast<size_t>(found - (buffer_.data() + begin_)));
        begin_ = std::min(end_, static_cast<size_t>(found - buffer_.data()) + 1);
        ++number_;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (number_ == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") {
            line.remove_prefix(3);
        }
        return true;
    }

    size_t Number() const { return number_; }

  private:
    // Moves the unread rest to the front, growing the block when the rest fills it, and reads on.
    void Refill() {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
        if (end_ == buffer_.size()) {
            buffer_.resize(buffer_.size() * 2);
        }
        std::istream& in = path_ == "-" ? std::cin : file_;
        in.read(buffer_.data() + end_, static_cast<std::streamsize>(buffer_.size() - end_));
        end_ += static_cast<size_t>(in.gcount());
        if (in.bad()) {
            throw InputError("cannot read " + path_ + ": it is not a readable file");
        }
        atEnd_ = in.eof();
    }

    std::string path_;
    std::ifstream file_;
    std::vector<char> buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool atEnd_ = false;
    size_t number_ = 0;
};

// Where each field of a row goes.
struct Layout {
    size_t fieldCount = 0;
    // The fields that date a bar: none, one, or Date then Time.
    std::vector<size_t> dateFields;
    // For each field, its numeric column, or none for a date field or a column not read.
    std::vector<std::optional<size_t>> columnOf;
};

bool IsWanted(const CsvSource& source, std::string_view name) {
    return source.onlyColumns.empty() ||
           std::any_of(source.onlyColumns.begin(), source.onlyColumns.end(),
                       [&](const std::string& wanted) {
                           return standin::SameNameIgnoringCase(wanted, name);
                       });
}

Layout ReadHeader(const std::vector<std::string_view>& header, const CsvSource& source,
                  BarData& bars, const std::string& place) {
    const size_t count = header.size();
    Layout layout;
    layout.fieldCount = count;
    std::vector<std::string> names;
    for (size_t k = 0; k < count; ++k) {
        const std::string name(Trim(header[k]));
        if (name.empty()) {
            throw InputError(place + "column " + std::to_string(k + 1) + " has no name");
        }
        for (size_t j = 0; j < k; ++j) {
            if (standin::SameNameIgnoringCase(names[j], name)) {
                throw InputError(place + ColumnText(j, names[j]) + " and " + ColumnText(k, name) +
                                 " have the same name");
            }
        }
        names.push_back(name);
    }
    std::vector<size_t> dates;
    for (size_t k = 0; k < count; ++k) {
        if (IsDateName(names[k])) {
            dates.push_back(k);
        }
    }
    const bool dateAndTime = dates.size() == 2 &&
                             standin::SameNameIgnoringCase(names[dates[0]], "date") &&
                             standin::SameNameIgnoringCase(names[dates[1]], "time");
    if (dates.size() > 1 && !dateAndTime) {
        throw InputError(place + ColumnText(dates[0], names[dates[0]]) + " and " +
                         ColumnText(dates[1], names[dates[1]]) +
                         " both date the bars; a file may have one date column, or Date then "
                         "Time");
    }
    layout.dateFields = dates;
    if (!dates.empty()) {
        bars.labelName = dateAndTime ? "DateTime" : names[dates[0]];
    }
    for (size_t k = 0; k < count; ++k) {
        if (std::find(dates.begin(), dates.end(), k) != dates.end()) {
            layout.columnOf.emplace_back();
            continue;
        }
        if (IsWanted(source, names[k])) {
            layout.columnOf.emplace_back(bars.columns.size());
        } else {
            layout.columnOf.emplace_back();
        }
        bars.columns.push_back({names[k], {}});
        MissingCells missing;
        missing.fileColumn = k + 1;
        bars.missing.push_back(missing);
    }
    return layout;
}

// Turns newest-first bars round into oldest-first order.
void Reverse(BarData& bars) {
    std::reverse(bars.times.begin(), bars.times.end());
    for (NumericColumn& column : bars.columns) {
        std::reverse(column.values.begin(), column.values.end());
    }
}

}  // namespace

BarData ReadCsv(const CsvSource& source) {
    BarData bars;
    bars.source = source.path == "-" ? "standard input" : source.path;
    LineSource lines(source.path);
    std::string_view line;
    bool found = false;
    while (!found && lines.Next(line)) {
        found = !Trim(line).empty() && line.front() != '#';
    }
    if (!found) {
        throw InputError(bars.source + ": no header row");
    }
    const std::string headerPlace = bars.source + ":" + std::to_string(lines.Number()) + ": ";
    const char delimiter = source.delimiter != 0 ? source.delimiter : DetectDelimiter(line);
    std::vector<std::string_view> fields;
    QuotedFields quoted;
    try {
        SplitFields(line, delimiter, fields, quoted);
    } catch (const InputError& error) {
        throw InputError(headerPlace + error.what());
    }
    const Layout layout = ReadHeader(fields, source, bars, headerPlace);
    const bool decimalComma = delimiter == ';';

    BarTimes times(source.dateFormat);
    std::string dateText;
    while (lines.Next(line)) {
        if (Trim(line).empty()) {
            continue;
        }
        const auto place = [&] {
            return bars.source + ":" + std::to_string(lines.Number()) + ": ";
        };
        try {
            SplitFields(line, delimiter, fields, quoted);
        } catch (const InputError& error) {
            throw InputError(place() + error.what());
        }
        if (std::all_of(fields.begin(), fields.end(),
                        [](std::string_view field) { return Trim(field).empty(); })) {
            // A spreadsheet's blank row, such as ",,,": a blank line.
            continue;
        }
        if (fields.size() != layout.fieldCount) {
            throw InputError(place() + std::to_string(fields.size()) +
                             " fields, but the header has " + std::to_string(layout.fieldCount));
        }
        if (bars.barCount == std::numeric_limits<int32_t>::max()) {
            throw InputError(place() + "more bars than a host array can hold");
        }
        if (!layout.dateFields.empty()) {
            dateText.assign(Trim(fields[layout.dateFields[0]]));
            if (layout.dateFields.size() == 2) {
                dateText += ' ';
                dateText += Trim(fields[layout.dateFields[1]]);
            }
            try {
                times.Add(dateText, lines.Number());
            } catch (const InputError& error) {
                throw InputError(place() + "column " + std::to_string(layout.dateFields[0] + 1) +
                                 " (" + bars.labelName + "): " + error.what());
            }
        }
        for (size_t k = 0; k < fields.size(); ++k) {
            if (!layout.columnOf[k]) {
                continue;
            }
            const size_t index = *layout.columnOf[k];
            const CellNumber cell = ReadCellNumber(fields[k], decimalComma);
            switch (cell.kind) {
                case CellNumber::Kind::Number:
                    bars.columns[index].values.push_back(cell.value);
                    continue;
                case CellNumber::Kind::Missing: {
                    MissingCells& missing = bars.missing[index];
                    if (missing.firstLines.size() < MissingCells::kLinesKept) {
                        missing.firstLines.push_back(lines.Number());
                    }
                    ++missing.count;
                    bars.columns[index].values.push_back(std::nanf(""));
                    continue;
                }
                case CellNumber::Kind::OutOfRange:
                case CellNumber::Kind::NotANumber: {
                    std::string& unreadable = bars.missing[index].unreadable;
                    if (unreadable.empty()) {
                        unreadable = place() + ColumnText(k, bars.columns[index].name) + ": " +
                                     QuotedField(fields[k]) +
                                     (cell.kind == CellNumber::Kind::OutOfRange
                                          ? " is out of the single range"
                                          : " is not a number");
                    }
                    bars.columns[index].values.push_back(std::nanf(""));
                    continue;
                }
            }
        }
        ++bars.barCount;
    }
    if (!layout.dateFields.empty()) {
        BarTimes::Result result;
        try {
            result = times.Finish();
        } catch (const InputError& error) {
            throw InputError(bars.source + ": " + error.what());
        }
        bars.times = std::move(result.times);
        bars.labelKind = result.withTime ? LabelKind::DateTime : LabelKind::Date;
        if (result.newestFirst) {
            Reverse(bars);
            bars.reversed = true;
        }
    }
    return bars;
}

}  // namespace tessaryn::tool
