#pragma once

#include <string>
#include <vector>

#include "bars/BarData.h"

namespace tessaryn::tool {

struct CsvSource {
    // The file, or - for standard input.
    std::string path;
    // The field separator; 0 to take the one the header line uses most.
    char delimiter = 0;
    // The dates' form, strftime-style; empty to find it from the dates.
    std::string dateFormat;
    // When not empty, only the numeric columns of these names (matched without regard to case)
    // are read; the others keep their names and hold no values.
    std::vector<std::string> onlyColumns;
};

// Reads bars from a CSV file as it streams in: lines starting with # before the header, and
// blank lines (empty fields only, as in ",,,"), are skipped; then a header row naming the columns,
// and one row per bar. The column named Date, Time, DateTime or Timestamp (or the two named Date
// and Time) dates the bars, which are turned round when the file runs newest first; every other
// column is numeric (see ReadCellNumber), a missing or unreadable cell held as NaN and reported in
// BarData::missing, to be refused only if a formula reads its column. Without a date column
// every column is numeric. Throws InputError naming the file, the line and the column.
BarData ReadCsv(const CsvSource& source);

}  // namespace tessaryn::tool
