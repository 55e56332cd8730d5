#include "chart/Chart.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "host/FormulaValue.h"

namespace tessaryn::tool {

namespace {

constexpr const char* kColours[] = {"#1f4e79", "#d9822b", "#2e8b57", "#b03a48",
                                    "#6a4c93", "#008b8b", "#8b6914", "#555555"};

}  // namespace

ValueExtent Extent(const ChartSeries& series) {
    ValueExtent extent{INFINITY, -INFINITY};
    for (const ChartPoint& p : series.points) {
        if (std::isfinite(p.y)) {
            extent.low = std::min(extent.low, p.y);
            extent.high = std::max(extent.high, p.y);
        }
    }
    return extent;
}

ChartSeries LineFromBars(const std::string& name, const std::vector<float>& values) {
    ChartSeries series{name, ChartSeries::Style::Line, {}};
    series.points.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const bool present = values[i] != EMPTY_VALUE && std::isfinite(values[i]);
        series.points.push_back({static_cast<double>(i), present ? values[i] : NAN});
    }
    return series;
}

const char* SeriesColour(size_t index) {
    return kColours[index % std::size(kColours)];
}

}  // namespace tessaryn::tool
