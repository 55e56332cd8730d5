#pragma once

#include <ostream>
#include <string>

#include "chart/Chart.h"

namespace tessaryn::tool {

// The charting library's script and style, read from Debian's libjs-dygraphs.
struct ChartingLibrary {
    std::string scripts;
    std::string style;
};

// Throws InputError naming the file that cannot be read and the package that holds it.
ChartingLibrary ReadChartingLibrary(const std::string& folder = TESSARYN_DYGRAPHS_DIR);

// One self-contained HTML page of the chart, needing no network when opened: the charting
// library embedded, one graph per panel with its legend above it, zoom and pan on the bar axis
// shared by the panels, and a crosshair with each series' value at the bar under the pointer.
// Every bar is embedded: no reduction.
void WriteHtml(std::ostream& out, const Chart& chart, const ChartingLibrary& library);

}  // namespace tessaryn::tool
