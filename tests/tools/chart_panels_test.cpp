// Which panel each result of a run goes to: the rule, and the --panel places that override it.
#include <gtest/gtest.h>

#include <cmath>

#include "chart/ResultChart.h"
#include "text/InputError.h"

namespace {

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

// The panel of each result, in the results' order, as the chart draws them.
std::vector<size_t> PanelsOf(const NumericColumn& prices, const std::vector<NumericColumn>& results,
                             const std::vector<PanelPlace>& places = {}) {
    tessaryn::tool::BarData bars;
    bars.source = "prices.csv";
    bars.columns = {prices};
    bars.barCount = static_cast<int32_t>(prices.values.size());
    const tessaryn::tool::Chart chart =
        tessaryn::tool::ResultChart(bars, "plug-in", results, places);
    std::vector<size_t> panels;
    for (const NumericColumn& result : results) {
        for (size_t k = 0; k < chart.panels.size(); ++k) {
            for (const auto& series : chart.panels[k].series) {
                if (series.name == result.name) {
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
         "--panel rsi=new: no result is named or numbered \"rsi\"; the results are the "
         "expressions' names, else their text, or their numbers from 1"},
        {{"3=new"}, "--panel 3=new: no result is named or numbered \"3\""},
        {{"ma"}, "--panel ma: write RESULT=WHERE, WHERE being price, new or another result"},
        {{"ma=new", "1=price"}, "--panel 1=price: ma is placed twice"},
        {{"ma=ExampleMACD()", "2=ma"},
         "--panel ma=ExampleMACD(): share the panel of a result that is not itself placed "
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

}  // namespace
