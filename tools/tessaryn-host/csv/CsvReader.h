// The reader of price files: what it is asked to read and the bars it gives.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "csv/CellNumber.h"
#include "csv/FileBars.h"

namespace tessaryn::tool {

// Keeps only the rows whose field in `column` (its name matched without regard to case) is
// exactly `value`, blanks around the field aside.
struct RowFilter {
    std::string column;
    std::string value;
};

// The date column that numbers the bars: there is none.
inline constexpr const char* kNoDateColumn = "none";

struct CsvSource {
    // The file, or - for standard input.
    std::string path;
    // The field separator; 0 to take the one the file names (sep=X) or the header uses most.
    char delimiter = 0;
    // The decimal mark; none to find it from the file.
    std::optional<DecimalMark> decimal;
    // The column that dates the bars; empty to find it by its name; kNoDateColumn to number the
    // bars and read every column as data.
    std::string dateColumn;
    // Whether the first line names the columns; without, it is a bar, and the columns are
    // Column1, Column2...
    bool header = true;
    // The dates' form, strftime-style; empty to find it from the dates.
    std::string dateFormat;
    std::vector<RowFilter> where;
    // When not empty, only the numeric columns of these names (matched without regard to case)
    // are read; the others keep their names and hold no values.
    std::vector<std::string> onlyColumns;
    // The column of close prices; empty for Close, when there is one.
    std::string closeName;

    // The name of the column of close prices: the one given, else Close.
    std::string CloseColumn() const { return closeName.empty() ? "Close" : closeName; }
};

// Reads bars from a CSV file as it streams in. Excel's "sep=X" first line names the separator;
// lines starting with # before the header, and blank lines (empty fields only, as in ",,,"), are
// skipped; then a header row naming the columns (refused when its every cell is a number or a
// date; for a source without one, the columns are Column1, Column2... and the first line is a
// row), and one row per bar, of which the filters keep some. The date column (the one the source
// names, or Date, Time, DateTime or Timestamp, or the two named Date and Time; or, when its
// values read as dates in order, one named as dates less plainly: Date Time, period, month,
// year..., or without a header the first column if its first cell is text) dates the bars, which
// are turned round when the file runs newest first. Every other column is numeric (see
// ReadCellNumber), its decimal mark decided from the whole file; a cell without a value is
// listed in the report, to be refused only if a formula reads its column. Without a date column
// (or with kNoDateColumn given) every column is numeric and the bars are numbered. Throws
// InputError naming the file, the line and the column; a SettingError when its words name a
// setting to give or the one at fault.
FileBars ReadCsv(const CsvSource& source);

}  // namespace tessaryn::tool
