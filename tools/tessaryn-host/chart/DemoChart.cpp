// Puts the demo's closes and the plug-in's results into their panels.
#include "chart/DemoChart.h"

#include "chart/ResultChart.h"

namespace tessaryn::tool {

// Starts from the price chart of the bars and adds the results that are present. The moving
// average and spline join the price panel, with the knots drawn only beside a spline, while the
// MACD opens a panel of its own.
Chart DemoChart(const BarData& bars, const DemoResults& results) {
    Chart chart = PriceChart(bars, "tessaryn-host demo: " + BarRange(bars),
                             "synthetic daily bars, a random walk (generated, not market data)");
    // Used only before the emplace_back below, which may move the panels.
    ChartPanel& prices = chart.panels[0];
    if (results.movingAverage != nullptr) {
        prices.Add(ChartSeries::Line(results.movingAverage->name, results.movingAverage->values));
    }
    if (results.spline != nullptr) {
        prices.Add(
            ChartSeries::Line("natural spline, " + results.spline->name, results.spline->values));
        prices.Add(ChartSeries::Markers("spline knots", results.knots));
    }
    if (results.macd != nullptr) {
        chart.panels.emplace_back().Add(
            ChartSeries::Line(results.macd->name, results.macd->values));
    }
    return chart;
}

}  // namespace tessaryn::tool
