// The chart that `demo` draws of its synthetic bars.
#pragma once

#include <vector>

#include "bars/BarData.h"
#include "chart/Chart.h"

namespace tessaryn::tool {

// What the demo draws beside the closes; a result the plug-in did not give is null.
struct DemoResults {
    const NumericColumn* movingAverage = nullptr;
    // The natural spline through the knots, which are marked when it is drawn.
    const NumericColumn* spline = nullptr;
    std::vector<ChartPoint> knots;
    const NumericColumn* macd = nullptr;
};

// The closes of the demo's bars with the moving average and the spline on their scale, and the
// MACD in a panel below.
Chart DemoChart(const BarData& bars, const DemoResults& results);

}  // namespace tessaryn::tool
