// The bars and results as table rows and as CSV.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

#include "bars/BarData.h"
#include "output/TableWriter.h"

namespace tessaryn::tool {

// The bars from firstBar on as table rows: the label column, then the given columns, whose
// values are written in their shortest form and the empty marker as `emptyText`.
Table BarTable(const BarData& bars, const std::vector<const NumericColumn*>& columns,
               int32_t firstBar, std::string_view emptyText);

// The same rows of every bar, written as CSV row by row, the empty marker as an empty field.
void WriteBarsCsv(std::ostream& out, const BarData& bars,
                  const std::vector<const NumericColumn*>& columns);

}  // namespace tessaryn::tool
