#pragma once

#include <string>
#include <vector>

#include "bars/BarData.h"
#include "chart/Chart.h"

namespace tessaryn::tool {

// The bars' first and last labels and their count: "2025-01-02 to 2025-01-08, 5 bars".
std::string BarRange(const BarData& bars);

// The chart of a run, titled with the data file and its range: the price column (close, else
// the first numeric column) on top, with every result whose values lie near the prices; each
// result far outside them, such as an oscillator, in a lower panel that it shares only with
// results of a range near its own.
Chart ResultChart(const BarData& bars, const std::string& pluginPath,
                  const std::vector<NumericColumn>& results);

}  // namespace tessaryn::tool
