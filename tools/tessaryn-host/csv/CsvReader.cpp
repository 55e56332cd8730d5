#include "csv/CsvReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "csv/BarTimes.h"
#include "csv/CellNumber.h"
#include "csv/CsvFields.h"
#include "csv/FileDecimalMark.h"
#include "csv/LineSource.h"
#include "host/FormulaValue.h"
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

// The name in lower case without blanks, '_', '-' and '.', as the weaker date names compare.
std::string PlainName(std::string_view name) {
    std::string plain;
    for (char c : name) {
        if (c != ' ' && c != '_' && c != '-' && c != '.') {
            plain += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    return plain;
}

// Names that often head a date column but as often head something else (a year beside a
// quarter, a month's number): such a column dates the bars only if its values say so.
bool IsWeakDateName(std::string_view name) {
    const std::string plain = PlainName(name);
    for (const char* label : {"date", "time", "datetime", "timestamp", "dt", "day", "tradedate",
                              "tradingday", "period", "timeperiod", "month", "yearmonth", "year"}) {
        if (plain == label) {
            return true;
        }
    }
    return false;
}

std::string ColumnText(size_t index, const std::string& name) {
    return "column " + std::to_string(index + 1) + " (" + name + ")";
}

std::string Place(const std::string& source, size_t line) {
    return source + ":" + std::to_string(line) + ": ";
}

// A column that may date the bars: its fields (one, or Date then Time) and the dates read.
struct DateColumn {
    std::vector<size_t> fields;
    std::string name;
    // Found by a weaker name (or by its values alone): it dates the bars only if its values
    // read as dates in order; until then it is also a numeric column.
    bool weak = false;
    std::unique_ptr<BarTimes> times;
    // Why a weak column does not date the bars; empty while it may.
    std::string fault;
};

// A --where filter, resolved to its field.
struct Filter {
    size_t field;
    RowFilter given;
    size_t matches = 0;
};

// The first cell of a column that a reading refuses.
struct Unreadable {
    size_t line = 0;
    std::string text;
    CellNumber::Kind kind = CellNumber::Kind::NotANumber;
};

// A numeric column while the file is read: its values (a NaN stands for a cell without a value,
// until the file ends) under the decimal point and, while the file's mark is undecided, under
// the decimal comma.
struct ColumnRead {
    size_t field = 0;
    bool wanted = false;
    std::vector<float> commaValues;
    Unreadable point;
    Unreadable comma;
};

// Where each field of a row goes.
struct Layout {
    size_t fieldCount = 0;
    // The date column; or the weakly named ones, any of which may turn out to date the bars.
    std::vector<DateColumn> dates;
    std::vector<Filter> filters;
    // For each field, its numeric column, or none for a strong date field.
    std::vector<std::optional<size_t>> columnOf;
};

bool IsWanted(const CsvSource& source, std::string_view name) {
    return source.onlyColumns.empty() ||
           std::any_of(source.onlyColumns.begin(), source.onlyColumns.end(),
                       [&](const std::string& wanted) {
                           return standin::SameNameIgnoringCase(wanted, name);
                       });
}

std::optional<size_t> FindName(const std::vector<std::string>& names, std::string_view name) {
    for (size_t k = 0; k < names.size(); ++k) {
        if (standin::SameNameIgnoringCase(names[k], name)) {
            return k;
        }
    }
    return std::nullopt;
}

// FNV-1a of the name in lower case as names match, ASCII letters only
// (standin::SameNameIgnoringCase), so that names alike but for case hash alike.
uint64_t CaselessHash(std::string_view name) {
    uint64_t hash = 0xcbf29ce484222325u;
    for (char c : name) {
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        hash = (hash ^ static_cast<unsigned char>(lower)) * 0x100000001b3u;
    }
    return hash;
}

// The first column whose name repeats an earlier one's without regard to case, with that
// earlier one; nothing when every name differs. One pass over the names with an open table of
// their hashes, which a header of a million columns keeps in memory that the cache can serve.
std::optional<std::pair<size_t, size_t>> FirstRepeatedName(const std::vector<std::string>& names) {
    struct Slot {
        uint64_t hash;
        // The column's index + 1; 0 for an empty slot.
        size_t column;
    };
    size_t size = 16;
    while (size < 2 * names.size()) {
        size *= 2;
    }
    std::vector<Slot> table(size, Slot{0, 0});
    for (size_t k = 0; k < names.size(); ++k) {
        const uint64_t hash = CaselessHash(names[k]);
        size_t at = hash & (size - 1);
        for (; table[at].column != 0; at = (at + 1) & (size - 1)) {
            const size_t earlier = table[at].column - 1;
            if (table[at].hash == hash && standin::SameNameIgnoringCase(names[earlier], names[k])) {
                return std::pair(earlier, k);
            }
        }
        table[at] = {hash, k + 1};
    }
    return std::nullopt;
}

std::vector<std::string> HeaderNames(const std::vector<std::string_view>& header,
                                     const std::string& place) {
    const size_t count = header.size();
    std::vector<std::string> names;
    names.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        names.emplace_back(Trim(header[k]));
        if (names.back().empty()) {
            throw InputError(place + "column " + std::to_string(k + 1) + " has no name");
        }
    }
    if (const auto repeat = FirstRepeatedName(names)) {
        const auto [earlier, later] = *repeat;
        throw InputError(place + ColumnText(earlier, names[earlier]) + " and " +
                         ColumnText(later, names[later]) + " have the same name");
    }
    return names;
}

// The date columns of a header: the one --date-column names; else the one of a plain date name
// (or Date and Time); else those of weaker names.
std::vector<DateColumn> DateColumns(const std::vector<std::string>& names, const CsvSource& source,
                                    const std::string& place) {
    const auto column = [&](std::vector<size_t> fields, std::string name, bool weak) {
        DateColumn date;
        date.fields = std::move(fields);
        date.name = std::move(name);
        date.weak = weak;
        date.times = std::make_unique<BarTimes>(source.dateFormat,
                                                PlainName(names[date.fields[0]]) == "year");
        return date;
    };
    std::vector<DateColumn> dates;
    if (!source.dateColumn.empty()) {
        const std::optional<size_t> found = FindName(names, source.dateColumn);
        if (!found) {
            throw InputError("--date-column " + source.dateColumn + ": " + place +
                             "the header has no such column");
        }
        dates.push_back(column({*found}, names[*found], false));
        return dates;
    }
    std::vector<size_t> plain;
    for (size_t k = 0; k < names.size(); ++k) {
        if (IsDateName(names[k])) {
            plain.push_back(k);
        }
    }
    const bool dateAndTime = plain.size() == 2 &&
                             standin::SameNameIgnoringCase(names[plain[0]], "date") &&
                             standin::SameNameIgnoringCase(names[plain[1]], "time");
    if (plain.size() > 1 && !dateAndTime) {
        throw InputError(place + ColumnText(plain[0], names[plain[0]]) + " and " +
                         ColumnText(plain[1], names[plain[1]]) +
                         " both date the bars; a file may have one date column, or Date then "
                         "Time; name the one to use with --date-column");
    }
    if (!plain.empty()) {
        dates.push_back(column(plain, dateAndTime ? "DateTime" : names[plain[0]], false));
        return dates;
    }
    for (size_t k = 0; k < names.size(); ++k) {
        if (IsWeakDateName(names[k])) {
            dates.push_back(column({k}, names[k], true));
        }
    }
    return dates;
}

Layout ReadHeader(const std::vector<std::string_view>& header, const CsvSource& source,
                  FileBars& read, std::vector<ColumnRead>& columns, const std::string& place) {
    const std::vector<std::string> names = HeaderNames(header, place);
    Layout layout;
    layout.fieldCount = names.size();
    layout.dates = DateColumns(names, source, place);
    for (const RowFilter& filter : source.where) {
        const std::optional<size_t> found = FindName(names, filter.column);
        if (!found) {
            throw InputError("--where " + filter.column + "=" + filter.value + ": " + place +
                             "the header has no column " + filter.column);
        }
        layout.filters.push_back({*found, filter});
    }
    const bool strongDate = !layout.dates.empty() && !layout.dates[0].weak;
    for (size_t k = 0; k < names.size(); ++k) {
        if (strongDate && std::find(layout.dates[0].fields.begin(), layout.dates[0].fields.end(),
                                    k) != layout.dates[0].fields.end()) {
            layout.columnOf.emplace_back();
            continue;
        }
        layout.columnOf.emplace_back(read.bars.columns.size());
        read.bars.columns.push_back({names[k], {}});
        ColumnCells cells;
        cells.fileColumn = k + 1;
        read.report.columns.push_back(cells);
        ColumnRead column;
        column.field = k;
        column.wanted = IsWanted(source, names[k]);
        columns.push_back(column);
    }
    if (strongDate) {
        read.bars.labelName = layout.dates[0].name;
    }
    return layout;
}

// The date column's text of a row: its field, or Date and Time joined in `joined`.
std::string_view DateText(const DateColumn& column, const std::vector<std::string_view>& fields,
                          std::string& joined) {
    if (column.fields.size() == 1) {
        return Trim(fields[column.fields[0]]);
    }
    joined.assign(Trim(fields[column.fields[0]]));
    joined += ' ';
    joined += Trim(fields[column.fields[1]]);
    return joined;
}

// Records one cell under one reading: its value, or a NaN and, for the first unreadable cell,
// where it is.
void Record(const CellNumber& cell, std::string_view text, size_t line, std::vector<float>& values,
            Unreadable& unreadable) {
    if (cell.kind == CellNumber::Kind::Number) {
        values.push_back(cell.value);
        return;
    }
    values.push_back(std::nanf(""));
    if (cell.kind != CellNumber::Kind::Missing && unreadable.line == 0) {
        unreadable = {line, std::string(text), cell.kind};
    }
}

std::string UnreadableText(const FileBars& read, size_t index, const ColumnRead& column,
                           const Unreadable& cell, DecimalMark mark, const std::string& evidence,
                           bool markGiven) {
    std::string text = Place(read.bars.source, cell.line) +
                       ColumnText(column.field, read.bars.columns[index].name) + ": " +
                       QuotedField(cell.text);
    if (cell.kind == CellNumber::Kind::OutOfRange) {
        return text + " is out of the single range";
    }
    if (mark == DecimalMark::Comma && EvidenceOf(cell.text) == MarkEvidence::Point) {
        return text + " is not a number with the decimal comma that " +
               (markGiven ? std::string("--decimal , gives")
                          : "the file writes (" + evidence + ")") +
               ", where '.' groups digits in threes; give --decimal . if it writes decimal "
               "points";
    }
    if (mark == DecimalMark::Point && EvidenceOf(cell.text) == MarkEvidence::Comma) {
        return text +
               " is not a number with a decimal point; if the file writes decimal "
               "commas, give --decimal ,";
    }
    return text + " is not a number";
}

// The values of the file's mark, with the empty marker in each cell without a value, which the
// report lists.
void FinishColumns(FileBars& read, std::vector<ColumnRead>& columns, DecimalMark mark,
                   const std::string& evidence, bool markGiven) {
    for (size_t k = 0; k < columns.size(); ++k) {
        ColumnRead& column = columns[k];
        std::vector<float>& values = read.bars.columns[k].values;
        if (mark == DecimalMark::Comma && !column.commaValues.empty()) {
            values.swap(column.commaValues);
            column.point = column.comma;
        }
        column.commaValues = {};
        ColumnCells& cells = read.report.columns[k];
        if (column.point.line != 0) {
            cells.unreadable =
                UnreadableText(read, k, column, column.point, mark, evidence, markGiven);
        }
        for (size_t bar = 0; bar < values.size(); ++bar) {
            if (std::isnan(values[bar])) {
                values[bar] = EMPTY_VALUE;
                cells.blankBars.push_back(static_cast<int32_t>(bar));
            }
        }
    }
}

// Turns newest-first bars round into oldest-first order.
void Reverse(FileBars& read) {
    BarData& bars = read.bars;
    std::reverse(bars.times.begin(), bars.times.end());
    for (NumericColumn& column : bars.columns) {
        std::reverse(column.values.begin(), column.values.end());
    }
    for (ColumnCells& cells : read.report.columns) {
        for (int32_t& bar : cells.blankBars) {
            bar = bars.barCount - 1 - bar;
        }
        std::reverse(cells.blankBars.begin(), cells.blankBars.end());
    }
    read.report.turnedRound = true;
    read.report.notes.push_back(bars.source +
                                " runs newest first; its rows are turned round, oldest first");
}

// Uses the dates of the column that dates the bars, if any: the strong one, whose faults are
// errors, or the first weak one that reads as dates in order. A weak one that does not gets a
// note, and stays numeric.
void ChooseDates(FileBars& read, Layout& layout, std::vector<ColumnRead>& columns) {
    BarData& bars = read.bars;
    for (DateColumn& date : layout.dates) {
        BarTimes::Result result;
        try {
            if (!date.fault.empty()) {
                throw InputError(date.fault);
            }
            result = date.times->Finish();
        } catch (const InputError& error) {
            if (!date.weak) {
                throw InputError(bars.source + ": " + error.what());
            }
            read.report.notes.push_back(
                bars.source + ": column " + std::to_string(date.fields[0] + 1) + " (" + date.name +
                ") does not date the bars: " + error.what() + "; the bars are numbered from 0");
            continue;
        }
        if (date.weak) {
            const size_t index = *layout.columnOf[date.fields[0]];
            bars.columns.erase(bars.columns.begin() + static_cast<std::ptrdiff_t>(index));
            read.report.columns.erase(read.report.columns.begin() +
                                      static_cast<std::ptrdiff_t>(index));
            columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(index));
            bars.labelName = date.name;
        }
        bars.times = std::move(result.times);
        bars.labelKind = result.labelKind;
        if (result.newestFirst) {
            Reverse(read);
        }
        return;
    }
}

// A column whose values all read as dates though its name does not say so.
struct DateWatch {
    size_t field;
    BarTimes times;
    std::string first;
    bool failed = false;
};

}  // namespace

FileBars ReadCsv(const CsvSource& source) {
    FileBars read;
    BarData& bars = read.bars;
    bars.source = source.path == "-" ? "standard input" : source.path;
    LineSource lines(source.path);
    std::string_view line;
    bool found = false;
    char delimiter = source.delimiter;
    while (!found && lines.Next(line)) {
        // A spreadsheet's "sep=;" first line names the separator.
        if (lines.Number() == 1 && line.size() == 5 && line.substr(0, 4) == "sep=") {
            delimiter = delimiter != 0 ? delimiter : line[4];
            continue;
        }
        found = !Trim(line).empty() && line.front() != '#';
    }
    if (!found) {
        throw InputError(bars.source + ": no header row");
    }
    const std::string headerPlace = Place(bars.source, lines.Number());
    delimiter = delimiter != 0 ? delimiter : DetectDelimiter(line);
    std::vector<std::string_view> fields;
    QuotedFields quoted;
    try {
        SplitFields(line, delimiter, fields, quoted);
    } catch (const InputError& error) {
        throw InputError(headerPlace + error.what());
    }
    std::vector<ColumnRead> columns;
    Layout layout = ReadHeader(fields, source, read, columns, headerPlace);
    // A semicolon file may write decimal commas: both readings are kept until the file says.
    const bool markOpen = !source.decimal && delimiter == ';';
    const DecimalMark fixedMark = source.decimal.value_or(DecimalMark::Point);
    FileDecimalMark fileMark;
    std::vector<DateWatch> watches;
    const bool watching = layout.dates.empty();

    std::string dateText;
    while (lines.Next(line)) {
        if (Trim(line).empty()) {
            continue;
        }
        const auto place = [&] { return Place(bars.source, lines.Number()); };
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
        bool kept = true;
        for (Filter& filter : layout.filters) {
            const bool match = Trim(fields[filter.field]) == filter.given.value;
            filter.matches += match ? 1 : 0;
            kept = kept && match;
        }
        if (!kept) {
            continue;
        }
        if (bars.barCount == std::numeric_limits<int32_t>::max()) {
            throw InputError(place() + "more bars than a host array can hold");
        }
        for (DateColumn& date : layout.dates) {
            if (!date.fault.empty()) {
                continue;
            }
            try {
                date.times->Add(DateText(date, fields, dateText), lines.Number());
            } catch (const InputError& error) {
                if (!date.weak) {
                    throw InputError(place() + ColumnText(date.fields[0], date.name) + ": " +
                                     error.what());
                }
                date.fault = "line " + std::to_string(lines.Number()) + ": " + error.what();
            }
        }
        if (watching && bars.barCount == 0) {
            for (size_t k = 0; k < fields.size(); ++k) {
                if (ReadCellNumber(fields[k], fixedMark).kind == CellNumber::Kind::NotANumber) {
                    watches.push_back({k, BarTimes("", false), std::string(Trim(fields[k]))});
                }
            }
        }
        for (DateWatch& watch : watches) {
            try {
                if (!watch.failed) {
                    watch.times.Add(Trim(fields[watch.field]), lines.Number());
                }
            } catch (const InputError&) {
                watch.failed = true;
            }
        }
        for (size_t k = 0; k < fields.size(); ++k) {
            if (!layout.columnOf[k]) {
                continue;
            }
            const size_t index = *layout.columnOf[k];
            ColumnRead& column = columns[index];
            if (!column.wanted) {
                if (markOpen) {
                    fileMark.See(Trim(fields[k]), lines.Number());
                }
                continue;
            }
            const CellNumber cell =
                ReadCellNumber(fields[k], markOpen ? DecimalMark::Point : fixedMark);
            if (cell.kind == CellNumber::Kind::Missing) {
                ColumnCells& cells = read.report.columns[index];
                if (cells.firstMissingLines.size() < ColumnCells::kLinesKept) {
                    cells.firstMissingLines.push_back(lines.Number());
                }
                ++cells.missingCount;
            }
            Record(cell, fields[k], lines.Number(), bars.columns[index].values, column.point);
            if (markOpen) {
                const CellNumber comma = ReadCellNumber(fields[k], DecimalMark::Comma);
                Record(comma, fields[k], lines.Number(), column.commaValues, column.comma);
                fileMark.See(Trim(fields[k]), EvidenceFrom(cell, comma), lines.Number());
            }
        }
        ++bars.barCount;
    }
    for (const Filter& filter : layout.filters) {
        if (filter.matches == 0) {
            throw InputError("--where " + filter.given.column + "=" + filter.given.value +
                             ": no row of " + bars.source + " has " +
                             QuotedField(filter.given.value) + " in " +
                             ColumnText(filter.field, filter.given.column));
        }
    }
    const DecimalMark mark = markOpen ? fileMark.Mark() : fixedMark;
    if (markOpen) {
        std::string note = fileMark.Note(bars.source);
        if (!note.empty()) {
            read.report.notes.push_back(std::move(note));
        }
    }
    FinishColumns(read, columns, mark, markOpen ? fileMark.Evidence() : "",
                  source.decimal.has_value());
    ChooseDates(read, layout, columns);
    for (DateWatch& watch : watches) {
        if (bars.labelKind != LabelKind::BarNumber || watch.failed) {
            continue;
        }
        try {
            watch.times.Finish();
        } catch (const InputError&) {
            continue;
        }
        const std::string& name = bars.columns[*layout.columnOf[watch.field]].name;
        read.report.notes.push_back(bars.source + ": " + ColumnText(watch.field, name) +
                                    " holds dates, such as " + QuotedField(watch.first) +
                                    ", but its name does not say so, and the bars are numbered "
                                    "from 0; give --date-column " +
                                    name + " to date them");
        break;
    }
    const std::string closeName = source.CloseColumn();
    for (size_t k = 0; k < bars.columns.size(); ++k) {
        if (standin::SameNameIgnoringCase(bars.columns[k].name, closeName)) {
            bars.closeColumn = k;
        }
    }
    if (!source.closeName.empty() && !bars.closeColumn) {
        throw InputError("--close " + source.closeName + ": " + bars.source +
                         " has no such column");
    }
    return read;
}

}  // namespace tessaryn::tool
