// Reading bars from a price file: its header (CsvHeader.cpp), then its rows one by one, then
// what only the whole file decides: the decimal mark, the dates, the close column.
#include "csv/CsvReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

#include "csv/CsvFields.h"
#include "csv/CsvLayout.h"
#include "csv/FileDecimalMark.h"
#include "csv/LineSource.h"
#include "csv/SettingError.h"
#include "host/FormulaValue.h"
#include "standin/Names.h"
#include "support/AsciiText.h"
#include "text/InputError.h"
#include "text/MessageText.h"

namespace tessaryn::tool {

namespace reading {

namespace {

// The date column's text of a row: its field, or Date and Time joined in `joined`.
std::string_view DateText(const DateColumn& column, const std::vector<std::string_view>& fields,
                          std::string& joined) {
    if (column.fields.size() == 1) {
        return support::TrimBlanks(fields[column.fields[0]]);
    }
    joined.assign(support::TrimBlanks(fields[column.fields[0]]));
    joined += ' ';
    joined += support::TrimBlanks(fields[column.fields[1]]);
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

SettingText UnreadableText(const FileBars& read, size_t index, const ColumnRead& column,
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
               (markGiven ? SettingText(CsvSetting::Decimal, ",") + " gives"
                          : "the file writes (" + evidence + ")") +
               ", where '.' groups digits in threes; give " +
               SettingText(CsvSetting::Decimal, ".") + " if it writes decimal points";
    }
    if (mark == DecimalMark::Point && EvidenceOf(cell.text) == MarkEvidence::Comma) {
        return text +
               " is not a number with a decimal point; if the file writes decimal "
               "commas, give " +
               SettingText(CsvSetting::Decimal, ",");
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
    std::reverse(bars.microseconds.begin(), bars.microseconds.end());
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

// Takes a numeric column out of the bars, the report and the reading.
void EraseColumn(FileBars& read, std::vector<ColumnRead>& columns, size_t index) {
    const auto at = static_cast<std::ptrdiff_t>(index);
    read.bars.columns.erase(read.bars.columns.begin() + at);
    read.report.columns.erase(read.report.columns.begin() + at);
    columns.erase(columns.begin() + at);
}

// Uses the dates of the column that dates the bars, if any: the strong one, whose faults are
// errors, or the first weak one that reads as dates in order. A weak one that does not gets a
// note (but for an unnamed index, which FinishIndex judges), and stays numeric. The column
// used, if any.
const DateColumn* ChooseDates(FileBars& read, Layout& layout, std::vector<ColumnRead>& columns) {
    BarData& bars = read.bars;
    for (DateColumn& date : layout.dates) {
        BarTimes::Result result;
        try {
            if (!date.fault.Empty()) {
                throw SettingError(date.fault);
            }
            result = date.times->Finish();
        } catch (const InputError& error) {
            if (!date.weak) {
                // The fault spans lines, which the message names; the column is said here.
                ThrowAfter(bars.source + ": " + ColumnText(date.fields[0], date.name) + ": ",
                           error);
            }
            if (date.name.empty()) {
                date.fault = TextOf(error);
                continue;
            }
            read.report.notes.push_back(
                bars.source + ": column " + std::to_string(date.fields[0] + 1) + " (" + date.name +
                ") does not date the bars: " + TextOf(error) + "; the bars are numbered from 0");
            continue;
        }
        if (date.weak) {
            // The later field first, so that the earlier's index still holds.
            for (auto field = date.fields.rbegin(); field != date.fields.rend(); ++field) {
                EraseColumn(read, columns, *layout.columnOf[*field]);
            }
            bars.labelName = date.name;
        }
        bars.times = std::move(result.times);
        bars.microseconds = std::move(result.microseconds);
        bars.fractionDigits = result.fractionDigits;
        bars.labelKind = result.labelKind;
        if (result.newestFirst) {
            Reverse(read);
        }
        return &date;
    }
    return nullptr;
}

// An unnamed first column that does not date the bars is left out, with a note, when its
// values are whole numbers, as an index that numbers the rows, or when the bars are numbered
// as asked (no expression can name it); anything else in it is refused, since nothing says
// what it is.
void FinishIndex(FileBars& read, const Layout& layout, std::vector<ColumnRead>& columns,
                 const DateColumn* dating, bool numberedAsAsked) {
    if (!layout.unnamedIndex || (dating != nullptr && dating->fields[0] == 0)) {
        return;
    }
    // Nothing before it can have been taken out.
    const size_t index = *layout.columnOf[0];
    const std::vector<float>& values = read.bars.columns[index].values;
    const bool numbers = read.report.columns[index].unreadable.Empty();
    const bool whole = numbers && std::all_of(values.begin(), values.end(), [](float value) {
                           return value != EMPTY_VALUE && std::floor(value) == value;
                       });
    if (!whole && !numberedAsAsked) {
        // Text in the column was read as dates, which says why it does not date the bars.
        const auto dates = std::find_if(
            layout.dates.begin(), layout.dates.end(),
            [](const DateColumn& date) { return date.fields[0] == 0 && !date.fault.Empty(); });
        throw SettingError(
            layout.headerPlace +
            "column 1 has no name, and its values are neither whole numbers (an index of the "
            "rows) nor dates" +
            (!numbers && dates != layout.dates.end() ? " (" + dates->fault + ")" : SettingText()) +
            "; give it a name");
    }
    EraseColumn(read, columns, index);
    read.report.notes.push_back(
        whole ? SettingText(read.bars.source +
                            ": column 1 has no name and holds whole numbers, an index of the "
                            "rows as df.to_csv() writes it; it is left out")
              : read.bars.source + ": column 1 has no name, and " +
                    SettingText(CsvSetting::DateColumn, kNoDateColumn) +
                    " reads no dates from it; it is left out");
}

// A column whose values all read as dates though its name does not say so.
struct DateWatch {
    size_t field;
    BarTimes times;
    std::string first;
    bool failed = false;
};

// A file being read: where its fields go, and what its rows have given so far.
struct Reading {
    explicit Reading(const CsvSource& given) : source(given), lines(given.path) {
        read.bars.source = source.path == "-" ? "standard input" : source.path;
    }

    const CsvSource& source;
    FileBars read;
    LineSource lines;
    char delimiter = 0;
    Layout layout;
    std::vector<ColumnRead> columns;
    // A semicolon file may write decimal commas: both readings are kept until the file says.
    bool markOpen = false;
    DecimalMark fixedMark = DecimalMark::Point;
    FileDecimalMark fileMark;
    std::vector<DateWatch> watches;
    bool watching = false;
    // Each field's value on the first bar, and the line on which it first differs (0 while it
    // does not): a column that holds one value until the dates go back names the series of a
    // file of several stacked.
    std::vector<std::string> firstValues;
    std::vector<size_t> changeLines;
    // Kept from row to row so that their storage is reused.
    std::vector<std::string_view> fields;
    QuotedFields quoted;
    std::string dateText;
};

// Whether a row's fields pass every filter; counts each filter's matches.
bool Kept(Layout& layout, const std::vector<std::string_view>& fields) {
    bool kept = true;
    for (Filter& filter : layout.filters) {
        const bool match = support::TrimBlanks(fields[filter.field]) == filter.given.value;
        filter.matches += match ? 1 : 0;
        kept = kept && match;
    }
    return kept;
}

// Gives a row's date texts to the columns that may date the bars, and to the watches on the
// columns whose values may be dates.
void ReadRowDates(Reading& reading, const std::vector<std::string_view>& fields) {
    const size_t line = reading.lines.Number();
    for (DateColumn& date : reading.layout.dates) {
        if (!date.fault.Empty()) {
            continue;
        }
        try {
            date.times->Add(DateText(date, fields, reading.dateText), line);
        } catch (const InputError& error) {
            if (!date.weak) {
                ThrowAfter(Place(reading.read.bars.source, line) +
                               ColumnText(date.fields[0], date.name) + ": ",
                           error);
            }
            date.fault = "line " + std::to_string(line) + ": " + TextOf(error);
        }
    }
    if (reading.watching && reading.read.bars.barCount == 0) {
        for (size_t k = 0; k < fields.size(); ++k) {
            if (ReadCellNumber(fields[k], reading.fixedMark).kind == CellNumber::Kind::NotANumber) {
                reading.watches.push_back({k, BarTimes("", DateNaming::Other),
                                           std::string(support::TrimBlanks(fields[k]))});
            }
        }
    }
    for (DateWatch& watch : reading.watches) {
        try {
            if (!watch.failed) {
                watch.times.Add(support::TrimBlanks(fields[watch.field]), line);
            }
        } catch (const InputError&) {
            watch.failed = true;
        }
    }
}

// Reads a row's numeric cells into their columns, under each reading of the decimal mark still
// open.
void ReadRowNumbers(Reading& reading, const std::vector<std::string_view>& fields) {
    const size_t line = reading.lines.Number();
    for (size_t k = 0; k < fields.size(); ++k) {
        if (!reading.layout.columnOf[k]) {
            continue;
        }
        const size_t index = *reading.layout.columnOf[k];
        ColumnRead& column = reading.columns[index];
        if (!column.wanted) {
            if (reading.markOpen) {
                reading.fileMark.See(support::TrimBlanks(fields[k]), line);
            }
            continue;
        }
        const CellNumber cell =
            ReadCellNumber(fields[k], reading.markOpen ? DecimalMark::Point : reading.fixedMark);
        if (cell.kind == CellNumber::Kind::Missing) {
            ColumnCells& cells = reading.read.report.columns[index];
            if (cells.firstMissingLines.size() < ColumnCells::kLinesKept) {
                cells.firstMissingLines.push_back(line);
            }
            ++cells.missingCount;
        }
        Record(cell, fields[k], line, reading.read.bars.columns[index].values, column.point);
        if (reading.markOpen) {
            const CellNumber comma = ReadCellNumber(fields[k], DecimalMark::Comma);
            Record(comma, fields[k], line, column.commaValues, column.comma);
            reading.fileMark.See(support::TrimBlanks(fields[k]), EvidenceFrom(cell, comma), line);
        }
    }
}

// Notes where each field first leaves the value it had on the first bar.
void FollowSeries(Reading& reading, const std::vector<std::string_view>& fields) {
    if (reading.firstValues.empty()) {
        for (std::string_view field : fields) {
            reading.firstValues.emplace_back(support::TrimBlanks(field));
        }
        reading.changeLines.assign(fields.size(), 0);
        return;
    }
    for (size_t k = 0; k < fields.size(); ++k) {
        if (reading.changeLines[k] == 0 &&
            support::TrimBlanks(fields[k]) != reading.firstValues[k]) {
            reading.changeLines[k] = reading.lines.Number();
        }
    }
}

// A --where that keeps one series, when the dates go back on the line where a column first
// leaves its first value; empty when none does.
SettingText SeriesHint(const Reading& reading, const DateColumn& date) {
    const size_t back = date.times->BackLine();
    for (size_t k = 0; back != 0 && k < reading.changeLines.size(); ++k) {
        if (reading.changeLines[k] == back &&
            std::find(date.fields.begin(), date.fields.end(), k) == date.fields.end()) {
            const std::string& name = reading.read.bars.columns[*reading.layout.columnOf[k]].name;
            return "; the column " + name + " changes there from " +
                   QuotedField(reading.firstValues[k]) +
                   ", as in a file of several series stacked: keep one with " +
                   SettingText(CsvSetting::Where, name + "=" + reading.firstValues[k]);
        }
    }
    return {};
}

// Reads one line after the header: a bar, unless it is blank or a filter leaves it out.
void ReadRow(Reading& reading, std::string_view line) {
    if (support::TrimBlanks(line).empty()) {
        return;
    }
    BarData& bars = reading.read.bars;
    const auto place = [&] { return Place(bars.source, reading.lines.Number()); };
    std::vector<std::string_view>& fields = reading.fields;
    try {
        SplitFields(line, reading.delimiter, fields, reading.quoted);
    } catch (const InputError& error) {
        throw InputError(place() + error.what());
    }
    if (std::all_of(fields.begin(), fields.end(),
                    [](std::string_view field) { return support::TrimBlanks(field).empty(); })) {
        // A spreadsheet's blank row, such as ",,,": a blank line.
        return;
    }
    if (fields.size() != reading.layout.fieldCount) {
        throw InputError(place() + std::to_string(fields.size()) + " fields, but the header has " +
                         std::to_string(reading.layout.fieldCount));
    }
    if (!Kept(reading.layout, fields)) {
        return;
    }
    if (bars.barCount == std::numeric_limits<int32_t>::max()) {
        throw InputError(place() + "more bars than a host array can hold");
    }
    FollowSeries(reading, fields);
    ReadRowDates(reading, fields);
    ReadRowNumbers(reading, fields);
    ++bars.barCount;
}

// Reads up to the header row, and the header: the separator, where each field goes, the
// decimal mark to read with; for a file without a header, the first row too.
void StartReading(Reading& reading) {
    const std::string& source = reading.read.bars.source;
    std::string_view line;
    bool found = false;
    char delimiter = reading.source.delimiter;
    while (!found && reading.lines.Next(line)) {
        // A spreadsheet's "sep=;" first line names the separator.
        if (reading.lines.Number() == 1 && line.size() == 5 && line.substr(0, 4) == "sep=") {
            delimiter = delimiter != 0 ? delimiter : line[4];
            continue;
        }
        found = !support::TrimBlanks(line).empty() && line.front() != '#';
    }
    if (!found) {
        throw InputError(source + ": no header row");
    }
    const std::string headerPlace = Place(source, reading.lines.Number());
    reading.delimiter = delimiter != 0 ? delimiter : DetectDelimiter(line);
    try {
        SplitFields(line, reading.delimiter, reading.fields, reading.quoted);
    } catch (const InputError& error) {
        throw InputError(headerPlace + error.what());
    }
    reading.layout =
        ReadHeader(reading.fields, reading.source, reading.read, reading.columns, headerPlace);
    reading.markOpen = !reading.source.decimal && reading.delimiter == ';';
    reading.fixedMark = reading.source.decimal.value_or(DecimalMark::Point);
    reading.watching = reading.layout.dates.empty() && reading.source.dateColumn != kNoDateColumn;
    if (!reading.source.header) {
        ReadRow(reading, line);
    }
}

// A note on the first column whose values all read as dates while the bars are numbered.
void NoteUnnamedDates(Reading& reading) {
    FileBars& read = reading.read;
    for (DateWatch& watch : reading.watches) {
        if (read.bars.labelKind != LabelKind::BarNumber || watch.failed) {
            continue;
        }
        try {
            watch.times.Finish();
        } catch (const InputError&) {
            continue;
        }
        const std::string& name = read.bars.columns[*reading.layout.columnOf[watch.field]].name;
        read.report.notes.push_back(read.bars.source + ": " + ColumnText(watch.field, name) +
                                    " holds dates, such as " + QuotedField(watch.first) +
                                    ", but its name does not say so, and the bars are numbered "
                                    "from 0; give " +
                                    SettingText(CsvSetting::DateColumn, name) + " to date them");
        break;
    }
}

// What only the whole file decides: every filter matched, the decimal mark, the dates, the
// close column.
void FinishReading(Reading& reading) {
    const CsvSource& source = reading.source;
    FileBars& read = reading.read;
    BarData& bars = read.bars;
    for (const Filter& filter : reading.layout.filters) {
        if (filter.matches == 0) {
            throw SettingError(CsvSetting::Where, filter.given.column + "=" + filter.given.value,
                               "no row of " + bars.source + " has " +
                                   QuotedField(filter.given.value) + " in " +
                                   ColumnText(filter.field, filter.given.column));
        }
    }
    const DecimalMark mark = reading.markOpen ? reading.fileMark.Mark() : reading.fixedMark;
    if (reading.markOpen) {
        SettingText note = reading.fileMark.Note(bars.source);
        if (!note.Empty()) {
            read.report.notes.push_back(std::move(note));
        }
    }
    FinishColumns(read, reading.columns, mark, reading.markOpen ? reading.fileMark.Evidence() : "",
                  source.decimal.has_value());
    const DateColumn* dating = nullptr;
    try {
        dating = ChooseDates(read, reading.layout, reading.columns);
    } catch (const InputError& error) {
        // Only a strong date column's faults end the reading.
        const SettingText hint = SeriesHint(reading, reading.layout.dates.front());
        if (hint.Empty()) {
            throw;
        }
        throw SettingError(TextOf(error) + hint);
    }
    FinishIndex(read, reading.layout, reading.columns, dating, source.dateColumn == kNoDateColumn);
    NoteUnnamedDates(reading);
    read.report.closeName = source.CloseColumn();
    for (size_t k = 0; k < bars.columns.size(); ++k) {
        if (standin::SameNameIgnoringCase(bars.columns[k].name, read.report.closeName)) {
            bars.closeColumn = k;
        }
    }
    if (!source.closeName.empty() && !bars.closeColumn) {
        throw SettingError(CsvSetting::Close, source.closeName,
                           bars.source + " has no such column");
    }
}

}  // namespace

}  // namespace reading

FileBars ReadCsv(const CsvSource& source) {
    reading::Reading reading(source);
    reading::StartReading(reading);
    std::string_view line;
    while (reading.lines.Next(line)) {
        reading::ReadRow(reading, line);
    }
    reading::FinishReading(reading);
    return std::move(reading.read);
}

}  // namespace tessaryn::tool
