// The chart as one self-contained HTML page.
#pragma once

#include <ostream>

#include "chart/Chart.h"

namespace tessaryn::tool {

// One self-contained HTML page of the chart, needing no network and nothing installed when
// opened: the charting library embedded, one graph per panel with its legend above it, zoom
// and pan on the bar axis shared by the panels, and a crosshair with each series' value at the
// bar under the pointer. The bars are embedded compactly (single-precision values and 32-bit
// time steps in base64) and reduced in the page to what its pixel columns show.
void WriteHtml(std::ostream& out, const Chart& chart);

}  // namespace tessaryn::tool
