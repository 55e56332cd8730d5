#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "BarData.h"
#include "TableWriter.h"

namespace tool {

// The bars from firstBar on as table rows: the label columns, then the given columns, whose
// values are written in their shortest form and the empty marker as `emptyText`.
Table BarTable(const BarData& bars, const std::vector<const NumericColumn*>& columns,
               int32_t firstBar, std::string_view emptyText);

}  // namespace tool
