// The chart as plain SVG of a fixed width.
#pragma once

#include <ostream>

#include "chart/Chart.h"

namespace tessaryn::tool {

// Plain SVG text of a fixed width: one path per series that has something to draw, each line
// reduced to at most four points per pixel column, so the size depends on the width and not on
// the number of bars. Value axes on the left, the time axis under the last panel, and above each
// panel, outside its data area, a legend that also names the series without any value. Every
// text is escaped to valid XML.
void WriteSvg(std::ostream& out, const Chart& chart);

}  // namespace tessaryn::tool
