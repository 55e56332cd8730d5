// Which panel each result of a run goes to: the rule, and the placements that override it; the
// facts a chart keeps as it is built, and the demo's chart.
#include <gtest/gtest.h>

#include <cmath>

#include "chart/DemoChart.h"
#include "chart/ResultChart.h"
#include "host/FormulaValue.h"
#include "text/InputError.h"

namespace {

using tessaryn::tool::Chart;
using tessaryn::tool::NumericColumn;
using tessaryn::tool::PanelPlace;
using tessaryn::tool::PanelPlaces;

// `count` values running from `from` to `to`, turning round on the way when `wave`.
NumericColumn Column(const std::string& name, double from, double to, bool wave = false) {
    NumericColumn column{name, {}};
    const int count = 200;
    for (int k = 0; k < count; ++k) {
        const double share = wave ? (1 - std::cos(k * 0.2)) / 2 : k / (count - 1.0);
        column.values.push_back(static_cast<float>(from + (to - from) * share));
    }
    return column;
}

tessaryn::tool::BarData Bars(const NumericColumn& prices) {
    tessaryn::tool::BarData bars;
    bars.source = "prices.csv";
    bars.columns = {prices};
    bars.barCount = static_cast<int32_t>(prices.values.size());
    return bars;
}

// The names of each panel's series, top to bottom.
std::vector<std::vector<std::string>> Layout(const Chart& chart) {
    std::vector<std::vector<std::string>> layout;
    for (const auto& panel : chart.panels) {
        layout.emplace_back();
        for (const auto& series : panel.Series()) {
            layout.back().push_back(series.Name() + (series.IsMarkers() ? " (markers)" : ""));
        }
    }
    return layout;
}

// The panel of each result, in the results' order, as the chart draws them.
std::vector<size_t> PanelsOf(const NumericColumn& prices, const std::vector<NumericColumn>& results,
                             const std::vector<PanelPlace>& places = {}) {
    const Chart chart = tessaryn::tool::ResultChart(Bars(prices), "plug-in", results, places);
    std::vector<size_t> panels;
    for (const NumericColumn& result : results) {
        for (size_t k = 0; k < chart.panels.size(); ++k) {
            for (const auto& series : chart.panels[k].Series()) {
                if (series.Name() == result.name) {
                    panels.push_back(k);
                }
            }
        }
    }
    return panels;
}

TEST(ChartPanels, PricesKeepWhatLivesOnTheirScaleTheRestGoesBelowByRange) {
    const NumericColumn index = Column("Close", 700, 3400);
    EXPECT_EQ(PanelsOf(index, {Column("ma", 720, 3300), Column("macd", -30, 30, true),
                               Column("pct", -8, 6, true), Column("spline", 0, 300000),
                               Column("overshoot", 650, 3450)}),
              (std::vector<size_t>{0, 1, 1, 2, 0}));
    // Prices on both sides of zero keep an average that swings around zero too.
    EXPECT_EQ(PanelsOf(Column("Close", -10, 30, true), {Column("ma", -8, 28, true)}),
              (std::vector<size_t>{0}));
    // An oscillator of the prices' size still goes below when it swings around zero and the
    // prices do not.
    EXPECT_EQ(PanelsOf(Column("Close", 0.5, 1.5), {Column("osc", -1, 1, true)}),
              (std::vector<size_t>{1}));
    // A result without values stays with the prices, where the legend says so.
    NumericColumn empty{"empty", std::vector<float>(200, NAN)};
    EXPECT_EQ(PanelsOf(index, {empty}), (std::vector<size_t>{0}));
}

TEST(ChartPanels, PlacesOverrideTheRule) {
    const NumericColumn index = Column("Close", 700, 3400);
    const std::vector<NumericColumn> results = {
        Column("ma", 720, 3300), Column("macd", -30, 30, true), Column("pct", -8, 6, true)};
    const std::vector<std::string> names = {"ma", "macd", "pct"};
    const auto places = [&](const std::vector<std::string>& options) {
        return PanelPlaces(options, names);
    };
    EXPECT_EQ(PanelsOf(index, results, places({"pct=new"})), (std::vector<size_t>{0, 1, 2}));
    EXPECT_EQ(PanelsOf(index, results, places({"MACD=price", "3=price"})),
              (std::vector<size_t>{0, 0, 0}));
    EXPECT_EQ(PanelsOf(index, results, places({"ma=new", "pct=ma"})),
              (std::vector<size_t>{1, 2, 1}));
}

TEST(ChartPanels, PlacesThatCannotBeFollowedAreRefused) {
    const std::vector<std::string> names = {"ma", "ExampleMACD()"};
    const struct {
        std::vector<std::string> options;
        std::string message;
    } cases[] = {
        {{"rsi=new"},
         "rsi=new: no result is named or numbered \"rsi\"; the results are the "
         "expressions' names, else their text, or their numbers from 1"},
        {{"3=new"}, "3=new: no result is named or numbered \"3\""},
        {{"ma"}, "ma: write RESULT=WHERE, WHERE being price, new or another result"},
        {{"ma=new", "1=price"}, "1=price: ma is placed twice"},
        {{"ma=ExampleMACD()", "2=ma"},
         "ma=ExampleMACD(): share the panel of a result that is not itself placed "
         "with another"},
    };
    for (const auto& c : cases) {
        try {
            PanelPlaces(c.options, names);
            ADD_FAILURE() << "accepted " << c.options.front();
        } catch (const tessaryn::tool::InputError& error) {
            EXPECT_EQ(std::string(error.what()).substr(0, c.message.size()), c.message);
        }
    }
    EXPECT_EQ(PanelPlaces({"ExampleMACD()=price"}, names).front().result, "ExampleMACD()");
}

TEST(ChartModel, ExtentsAndTheBarCountAreKeptAsTheChartIsBuilt) {
    const NumericColumn prices{"Close", {5, EMPTY_VALUE, 7, NAN, 6}};
    const Chart chart = tessaryn::tool::ResultChart(
        Bars(prices), "plug-in",
        {{"ma", {4, 9, EMPTY_VALUE, 5, 5}}, {"none", std::vector<float>(5, EMPTY_VALUE)}},
        PanelPlaces({"none=price"}, {"ma", "none"}));
    EXPECT_EQ(chart.barCount, 5u);
    ASSERT_EQ(Layout(chart), (std::vector<std::vector<std::string>>{{"Close", "ma", "none"}}));
    const auto& series = chart.panels[0].Series();
    // The empty marker and non-finite values are gaps, left out of the extent.
    EXPECT_EQ(series[0].Extent().low, 5);
    EXPECT_EQ(series[0].Extent().high, 7);
    EXPECT_FALSE(series[2].Extent().HasValues());
    // The panel spans its series; one without values widens nothing.
    EXPECT_EQ(chart.panels[0].Extent().low, 4);
    EXPECT_EQ(chart.panels[0].Extent().high, 9);
}

TEST(ChartModel, TheDemoDrawsWhatThePluginGave) {
    const NumericColumn closes{"Close", {1, 2, 3, 4}};
    const NumericColumn average{"ExampleMA(Close, 2)", {EMPTY_VALUE, 1.5f, 2.5f, 3.5f}};
    const NumericColumn spline{"ruxSpline(KnotX, KnotY, 2, BarIndex)", {1, 2, 3, 4}};
    const NumericColumn macd{"ExampleMACD()", {-1, 0, 1, 0}};
    tessaryn::tool::DemoResults all{&average, &spline, {{0, 1}, {3, 4}}, &macd};
    const Chart chart = tessaryn::tool::DemoChart(Bars(closes), all);
    EXPECT_EQ(chart.title, "tessaryn-host demo: 4 bars");
    EXPECT_EQ(chart.barCount, 4u);
    EXPECT_EQ(Layout(chart), (std::vector<std::vector<std::string>>{
                                 {"Close", "ExampleMA(Close, 2)",
                                  "natural spline, ruxSpline(KnotX, KnotY, 2, BarIndex)",
                                  "spline knots (markers)"},
                                 {"ExampleMACD()"}}));
    // Without a spline its knots are not marked; without the MACD there is no lower panel.
    const tessaryn::tool::DemoResults averageOnly{&average, nullptr, all.knots, nullptr};
    EXPECT_EQ(Layout(tessaryn::tool::DemoChart(Bars(closes), averageOnly)),
              (std::vector<std::vector<std::string>>{{"Close", "ExampleMA(Close, 2)"}}));
}

}  // namespace
