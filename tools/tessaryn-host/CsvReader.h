#pragma once

#include <string>

#include "BarData.h"

namespace tool {

// Reads bars from a CSV file: a header row naming the columns, then one row per bar. Fields are
// separated by commas, or by semicolons when the header holds more of those (a semicolon file
// may then write a decimal comma); a field may be quoted, with "" for a quote inside it. The
// columns named Date, Time, DateTime or Timestamp label the bars (the first column when none
// is), every other column is numeric, and an empty numeric field is the host's empty marker.
// Blank lines are skipped. Throws InputError naming the file, the line and the column.
BarData ReadCsv(const std::string& path);

}  // namespace tool
