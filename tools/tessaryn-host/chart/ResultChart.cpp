#include "chart/ResultChart.h"

#include <algorithm>
#include <cmath>

namespace tessaryn::tool {

namespace {

bool HasValues(const ValueExtent& extent) {
    return extent.low <= extent.high;
}

ValueExtent Union(const ValueExtent& a, const ValueExtent& b) {
    return {std::min(a.low, b.low), std::max(a.high, b.high)};
}

// Values belong with a panel's when they lie within the panel's range widened by its span on
// either side; a panel or a series without values goes with anything.
bool Near(const ValueExtent& panel, const ValueExtent& values) {
    if (!HasValues(panel) || !HasValues(values)) {
        return true;
    }
    const double span = std::max(panel.high - panel.low, std::fabs(panel.high) * 1e-3);
    return values.low >= panel.low - span && values.high <= panel.high + span;
}

}  // namespace

std::string BarRange(const BarData& bars) {
    const std::string count =
        std::to_string(bars.barCount) + (bars.barCount == 1 ? " bar" : " bars");
    if (bars.barCount == 0 || bars.labelKind == LabelKind::BarNumber) {
        return count;
    }
    return bars.Label(0) + " to " + bars.Label(bars.barCount - 1) + ", " + count;
}

Chart ResultChart(const BarData& bars, const std::string& pluginPath,
                  const std::vector<NumericColumn>& results) {
    Chart chart{bars.source + ": " + BarRange(bars),
                "tessaryn-host run, plug-in " + pluginPath,
                bars.Labels(),
                bars.times,
                {{}}};
    std::vector<ValueExtent> extents{{INFINITY, -INFINITY}};
    const NumericColumn* price = bars.Close();
    if (price == nullptr && !bars.columns.empty()) {
        price = &bars.columns.front();
    }
    if (price != nullptr) {
        chart.panels[0].series.push_back(LineFromBars(price->name, price->values));
        extents[0] = Extent(chart.panels[0].series[0]);
    }
    for (const NumericColumn& result : results) {
        ChartSeries series = LineFromBars(result.name, result.values);
        const ValueExtent extent = Extent(series);
        size_t panel = 0;
        while (panel < extents.size() && !Near(extents[panel], extent)) {
            ++panel;
        }
        if (panel == extents.size()) {
            chart.panels.emplace_back();
            extents.push_back(extent);
        }
        chart.panels[panel].series.push_back(std::move(series));
        extents[panel] = Union(extents[panel], extent);
    }
    return chart;
}

}  // namespace tessaryn::tool
