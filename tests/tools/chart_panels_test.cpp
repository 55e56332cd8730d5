// Which panel each result of a run goes to: the rule by what the data is, and the placements
// that override it; the facts a chart keeps as it is built, and the demo's chart.
#include <gtest/gtest.h>

#include <cmath>

#include "chart/DemoChart.h"
#include "chart/ResultChart.h"
#include "host/FormulaValue.h"
#include "text/InputError.h"

namespace {

using tessaryn::tool::BarData;
using tessaryn::tool::Chart;
using tessaryn::tool::ChartResult;
using tessaryn::tool::NumericColumn;
using tessaryn::tool::PanelPlace;
using tessaryn::tool::PanelPlaces;

constexpr int kBars = 365;
const double kPi = std::acos(-1.0);

// `kBars` values running from `from` to `to`, turning round on the way when `wave`.
NumericColumn Column(const std::string& name, double from, double to, bool wave = false) {
    NumericColumn column{name, {}};
    for (int k = 0; k < kBars; ++k) {
        const double share = wave ? (1 - std::cos(k * 0.2)) / 2 : k / (kBars - 1.0);
        column.values.push_back(static_cast<float>(from + (to - from) * share));
    }
    return column;
}

// A difference of exponential averages over 12 and 26 bars, as the host's MACD of `prices`.
NumericColumn Macd(const NumericColumn& prices) {
    NumericColumn macd{"ExampleMACD()", {}};
    double fast = prices.values[0];
    double slow = fast;
    for (float price : prices.values) {
        fast += (price - fast) * 2 / 13;
        slow += (price - slow) * 2 / 27;
        macd.values.push_back(static_cast<float>(fast - slow));
    }
    return macd;
}

// A simple moving average, empty over the first `period - 1` bars.
NumericColumn Average(const std::string& name, const NumericColumn& of, int period) {
    NumericColumn average{name, std::vector<float>(of.values.size(), EMPTY_VALUE)};
    double sum = 0;
    for (size_t k = 0; k < of.values.size(); ++k) {
        sum += of.values[k] - (k >= static_cast<size_t>(period) ? of.values[k - period] : 0);
        if (k + 1 >= static_cast<size_t>(period)) {
            average.values[k] = static_cast<float>(sum / period);
        }
    }
    return average;
}

// A year of daily weather: a mean temperature from -5 to 30 degrees with the seasons, and
// showers of up to 25 mm on one day in four.
BarData Weather() {
    BarData bars;
    bars.source = "weather.csv";
    NumericColumn temperature{"Temperature", {}};
    NumericColumn rain{"Precipitation", {}};
    for (int day = 0; day < kBars; ++day) {
        temperature.values.push_back(
            static_cast<float>(12.5 - 17.5 * std::cos(day * 2 * kPi / kBars) + 3 * std::sin(day)));
        rain.values.push_back(day % 4 == 0 ? static_cast<float>(day * 7 % 25) : 0.0f);
    }
    bars.columns = {temperature, rain};
    bars.closeColumn = 0;
    bars.barCount = kBars;
    return bars;
}

BarData Prices(const NumericColumn& close, std::vector<NumericColumn> others = {}) {
    BarData bars;
    bars.source = "prices.csv";
    bars.columns = {close};
    bars.columns.insert(bars.columns.end(), others.begin(), others.end());
    bars.closeColumn = 0;
    bars.barCount = static_cast<int32_t>(close.values.size());
    return bars;
}

// A result with the names its expression reads; `close` when it reaches the close through the
// host.
struct Result {
    NumericColumn column;
    std::vector<std::string> reads;
    bool close = false;
};

// The panel of each result, in the results' order, as the chart draws them.
std::vector<size_t> PanelsOf(const BarData& bars, const std::vector<Result>& results,
                             const std::vector<PanelPlace>& places = {}) {
    std::vector<ChartResult> charted;
    for (const Result& result : results) {
        charted.push_back({&result.column, {result.reads, result.close ? "it" : ""}});
    }
    const Chart chart = tessaryn::tool::ResultChart(bars, "plug-in", {}, charted, places);
    std::vector<size_t> panels;
    for (const Result& result : results) {
        for (size_t k = 0; k < chart.panels.size(); ++k) {
            for (const auto& series : chart.panels[k].Series()) {
                if (series.Name() == result.column.name) {
                    panels.push_back(k);
                }
            }
        }
    }
    return panels;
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

TEST(ChartPanels, ByWhatTheDataIs) {
    const BarData weather = Weather();
    const NumericColumn& temperature = weather.columns[0];
    const NumericColumn& rain = weather.columns[1];
    const NumericColumn index = Column("Close", 700, 3400);
    const NumericColumn walk = Column("Close", 100, 140, true);
    const NumericColumn volume = Column("Volume", 2e5, 5e6, true);
    const BarData indexBars = Prices(index);
    const BarData walkBars = Prices(walk, {Column("High", 101, 142, true), volume});
    const struct {
        const char* what;
        const BarData& bars;
        std::vector<Result> results;
        std::vector<size_t> panels;
    } cases[] = {
        // Temperatures straddle zero, yet their MACD is no temperature, nor is the rain,
        // though both lie within the temperatures' range; an average of either keeps to it.
        {"weather",
         weather,
         {{Macd(temperature), {}, true},
          {rain, {"Precipitation"}},
          {Average("mean", temperature, 7), {"Temperature"}},
          {Average("wet", rain, 2), {"precipitation"}}},
         {1, 2, 0, 2}},
        // A percentage of a few units beside an MACD of tens would be a flat line in its panel.
        {"percentage beside the MACD",
         indexBars,
         {{Column("macd", -30, 30, true), {}, true},
          {Column("pct", -8, 6, true), {"Close"}},
          {Column("gap", -40, 35, true), {"Close"}}},
         {1, 2, 1}},
        {"percentage beside a spline",
         indexBars,
         {{Column("spline", 0, 300000), {"BarIndex", "Close"}},
          {Column("pct", -8, 6, true), {"Close"}}},
         {1, 2}},
        // An average, a line just outside the prices and the day's high stay with them.
        {"prices with an average",
         walkBars,
         {{Column("ma", 101, 139, true), {"Close"}},
          {Column("overshoot", 95, 145, true), {"Close"}},
          {walkBars.columns[1], {"High"}}},
         {0, 0, 0}},
        {"volume",
         walkBars,
         {{volume, {"Volume"}},
          {Average("vma", volume, 3), {"Volume"}},
          {Column("Volume / 1e6", 0.2, 5, true), {"Volume"}}},
         {1, 1, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PanelsOf(c.bars, c.results), c.panels) << c.what;
    }
    // Prices on both sides of zero keep an average that is there too, not a small oscillator.
    const BarData spread = Prices(Column("Close", -10, 30, true));
    EXPECT_EQ(PanelsOf(spread, {{Column("ma", -8, 28, true), {"Close"}},
                                {Column("osc", -2, 2, true), {"Close"}}}),
              (std::vector<size_t>{0, 1}));
    // An oscillator of the prices' size goes below when the prices are above zero.
    EXPECT_EQ(
        PanelsOf(Prices(Column("Close", 0.5, 1.5)), {{Column("osc", -1, 1, true), {"Close"}}}),
        (std::vector<size_t>{1}));
    // A result without values stays with the prices, where the legend says so.
    EXPECT_EQ(PanelsOf(indexBars, {{{"empty", std::vector<float>(kBars, NAN)}, {}}}),
              (std::vector<size_t>{0}));
}

TEST(ChartPanels, PricesAreTheirNamesWithOrWithoutAPrefix) {
    const NumericColumn close = Column("AAPL.Close", 100, 140, true);
    const BarData bars =
        Prices(close, {Column("AAPL.Open", 99, 141, true), Column("Adj Close", 99, 138, true),
                       Column("Signal", 101, 139, true)});
    EXPECT_EQ(PanelsOf(bars, {{bars.columns[1], {"aapl.open"}},
                              {bars.columns[2], {"Adj Close"}},
                              {bars.columns[3], {"Signal"}},
                              // An earlier result stands for what it reads.
                              {Column("s2", 100, 140, true), {"Signal"}},
                              {Column("o2", 100, 140, true), {"AAPL.Open", "Signal"}}}),
              (std::vector<size_t>{0, 0, 1, 1, 0}));
}

TEST(ChartPanels, PlacesOverrideTheRule) {
    const BarData bars = Prices(Column("Close", 700, 3400));
    const std::vector<Result> results = {{Column("ma", 720, 3300), {"Close"}},
                                         {Column("macd", -30, 30, true), {}, true},
                                         {Column("pct", -8, 6, true), {"Close"}}};
    const std::vector<std::string> names = {"ma", "macd", "pct"};
    const auto places = [&](const std::vector<std::string>& options) {
        return PanelPlaces(options, names);
    };
    EXPECT_EQ(PanelsOf(bars, results, places({"pct=macd"})), (std::vector<size_t>{0, 1, 1}));
    EXPECT_EQ(PanelsOf(bars, results, places({"MACD=price", "3=price"})),
              (std::vector<size_t>{0, 0, 0}));
    EXPECT_EQ(PanelsOf(bars, results, places({"ma=new", "pct=ma"})),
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
        {{"ma=below"},
         "ma=below: no place \"below\"; the places are price (the price panel), new (a new "
         "lower panel), or another result, by its name or its number from 1 to 2"},
        {{"ma=3"}, "ma=3: no place \"3\""},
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

TEST(ChartModel, TitleExtentsAndTheBarCountAreKeptAsTheChartIsBuilt) {
    const BarData bars = Prices({"Close", {5, EMPTY_VALUE, 7, NAN, 6}});
    const NumericColumn ma{"ma", {4, 9, EMPTY_VALUE, 5, 5}};
    const NumericColumn none{"none", std::vector<float>(5, EMPTY_VALUE)};
    const Chart chart = tessaryn::tool::ResultChart(bars, "plug-in", {"symbol=AAPL", "venue=X"},
                                                    {{&ma, {}}, {&none, {}}},
                                                    PanelPlaces({"none=price"}, {"ma", "none"}));
    EXPECT_EQ(chart.title, "prices.csv, symbol=AAPL, venue=X: 5 bars");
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
    // The lines are the run's own values, not copies.
    EXPECT_EQ(&series[0].Values(), &bars.columns[0].values);
    EXPECT_EQ(&series[1].Values(), &ma.values);
}

TEST(ChartModel, TheDemoDrawsWhatThePluginGave) {
    const NumericColumn closes{"Close", {1, 2, 3, 4}};
    const BarData bars = Prices(closes);
    const NumericColumn average{"ExampleMA(Close, 2)", {EMPTY_VALUE, 1.5f, 2.5f, 3.5f}};
    const NumericColumn spline{"ruxSpline(KnotX, KnotY, 2, BarIndex)", {1, 2, 3, 4}};
    const NumericColumn macd{"ExampleMACD()", {-1, 0, 1, 0}};
    tessaryn::tool::DemoResults all{&average, &spline, {{0, 1}, {3, 4}}, &macd};
    const Chart chart = tessaryn::tool::DemoChart(bars, all);
    EXPECT_EQ(chart.title, "tessaryn-host demo: 4 bars");
    EXPECT_EQ(chart.barCount, 4u);
    EXPECT_EQ(Layout(chart), (std::vector<std::vector<std::string>>{
                                 {"Close", "ExampleMA(Close, 2)",
                                  "natural spline, ruxSpline(KnotX, KnotY, 2, BarIndex)",
                                  "spline knots (markers)"},
                                 {"ExampleMACD()"}}));
    // Without a spline its knots are not marked; without the MACD there is no lower panel.
    const tessaryn::tool::DemoResults averageOnly{&average, nullptr, all.knots, nullptr};
    EXPECT_EQ(Layout(tessaryn::tool::DemoChart(bars, averageOnly)),
              (std::vector<std::vector<std::string>>{{"Close", "ExampleMA(Close, 2)"}}));
}

}  // namespace
