// The pieces of tessaryn-host's charts: axis numbers, time ticks, the per-column reduction and
// XML text.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include <date/date.h>

#include "chart/AxisNumbers.h"
#include "chart/ColumnReduction.h"
#include "chart/HtmlWriter.h"
#include "chart/TimeAxis.h"
#include "chart/XmlText.h"
#include "text/InputError.h"

namespace {

using tessaryn::tool::ChartPoint;
using tessaryn::tool::PlotPoint;

TEST(AxisNumbers, PlainWithGroupingOrAnSiPrefixNeverAnExponent) {
    const struct {
        std::vector<double> ticks;
        double step;
        std::vector<std::string> labels;
    } cases[] = {
        {{0, 250000, 500000}, 250000, {"0", "250,000", "500,000"}},
        {{-1000.5, 1000.5}, 0.5, {"-1,000.5", "1,000.5"}},
        {{-5e8, 0, 5e8}, 5e8, {"-500M", "0", "500M"}},
        {{1e6, 1.5e6}, 5e5, {"1.0M", "1.5M"}},
        {{3e9, 4e9}, 1e9, {"3G", "4G"}},
        {{0.05, 0.1}, 0.05, {"0.05", "0.10"}},
        {{1e-7, 2e-7}, 1e-7, {"100n", "200n"}},
        // Beyond the largest prefix the digits grow.
        {{1e38, 2e38}, 1e38, {"100,000,000Q", "200,000,000Q"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tessaryn::tool::AxisLabels(c.ticks, c.step), c.labels) << c.labels.front();
    }
}

TEST(AxisNumbers, RoundTicksWithinTheRange) {
    const tessaryn::tool::AxisTicks ticks = tessaryn::tool::RoundTicks(0.3, 9.7, 6);
    EXPECT_EQ(ticks.step, 2);
    EXPECT_EQ(ticks.values, (std::vector<double>{2, 4, 6, 8}));
    // A tick at zero is zero, not a residue of the steps.
    EXPECT_EQ(tessaryn::tool::RoundTicks(-0.3, 0.3, 6).values[3], 0.0);
}

std::vector<std::string> Labels(const std::vector<tessaryn::tool::TimeTick>& ticks) {
    std::vector<std::string> labels;
    for (const tessaryn::tool::TimeTick& tick : ticks) {
        labels.push_back(std::to_string(tick.bar) + " " + tick.label);
    }
    return labels;
}

// Seconds since 1970 of a day, and an hour into it.
int64_t At(int year, unsigned month, unsigned day, int hour = 0) {
    const date::sys_days days = date::year(year) / date::month(month) / date::day(day);
    return std::chrono::duration_cast<std::chrono::seconds>(days.time_since_epoch()).count() +
           hour * 3600;
}

TEST(TimeAxis, CalendarBoundariesWhenTheBarsHaveTimes) {
    const std::vector<int64_t> days = {At(2025, 12, 30), At(2025, 12, 31), At(2026, 1, 2),
                                       At(2026, 1, 5)};
    EXPECT_EQ(Labels(tessaryn::tool::TimeTicks(days, 4, 9)),
              (std::vector<std::string>{"1 2025-12-31", "2 2026-01-02", "3 2026-01-05"}));
    EXPECT_EQ(Labels(tessaryn::tool::TimeTicks(days, 4, 2)),
              (std::vector<std::string>{"2 Jan 2026"}));

    // Month ends over two years: too many months and quarters for 4 marks, so years.
    std::vector<int64_t> monthly;
    for (int year = 2024; year <= 2025; ++year) {
        for (unsigned month = 1; month <= 12; ++month) {
            monthly.push_back(At(year, month, 28, 16));
        }
    }
    EXPECT_EQ(Labels(tessaryn::tool::TimeTicks(monthly, monthly.size(), 4)),
              (std::vector<std::string>{"12 2025"}));
    EXPECT_EQ(Labels(tessaryn::tool::TimeTicks(monthly, monthly.size(), 9)),
              (std::vector<std::string>{"3 Q2 2024", "6 Q3 2024", "9 Q4 2024", "12 Q1 2025",
                                        "15 Q2 2025", "18 Q3 2025", "21 Q4 2025"}));
    // Decades of daily bars: years taken ten at a time.
    std::vector<int64_t> daily;
    for (int64_t time = At(1971, 1, 1); time < At(2025, 1, 1); time += 86400) {
        daily.push_back(time);
    }
    EXPECT_EQ(Labels(tessaryn::tool::TimeTicks(daily, daily.size(), 9)).front(), "3287 1980");
}

TEST(TimeAxis, BarNumbersOtherwise) {
    // No times, or all on one day: round bar numbers.
    EXPECT_EQ(Labels(tessaryn::tool::TimeTicks({}, 2000001, 5)),
              (std::vector<std::string>{"0 0", "500000 0.5M", "1000000 1.0M", "1500000 1.5M",
                                        "2000000 2.0M"}));
    const std::vector<int64_t> oneDay = {At(2025, 1, 2, 9), At(2025, 1, 2, 10), At(2025, 1, 2, 11)};
    EXPECT_EQ(Labels(tessaryn::tool::TimeTicks(oneDay, 3, 9)),
              (std::vector<std::string>{"0 0", "1 1", "2 2"}));
}

// Points a column, and whether each is joined to the one before.
std::vector<std::string> Drawn(const std::vector<PlotPoint>& points) {
    std::vector<std::string> drawn;
    for (const PlotPoint& p : points) {
        drawn.push_back((p.joined ? "L" : "M") + std::to_string(static_cast<int>(p.x)) + "," +
                        std::to_string(static_cast<int>(p.y)));
    }
    return drawn;
}

TEST(ColumnReduction, KeepsFirstLowestHighestAndLastOfEachColumn) {
    // Two columns of five bars each.
    const std::vector<ChartPoint> points = {{0, 5}, {1, 9}, {2, 1}, {3, 4}, {4, 6},
                                            {5, 3}, {6, 3}, {7, 8}, {8, 2}, {9, 2}};
    EXPECT_EQ(
        Drawn(tessaryn::tool::ReduceToColumns(points, 0, 10, 2)),
        (std::vector<std::string>{"M0,5", "L1,9", "L2,1", "L4,6", "L5,3", "L7,8", "L8,2", "L9,2"}));
    // Fewer points than columns pass as they are.
    EXPECT_EQ(Drawn(tessaryn::tool::ReduceToColumns(points, 0, 9, 900)).size(), points.size());
}

TEST(ColumnReduction, NoSegmentCrossesAGap) {
    const std::vector<ChartPoint> points = {{0, 5}, {1, NAN},      {2, 1}, {3, 4},
                                            {4, 7}, {5, INFINITY}, {6, 3}, {7, 2}};
    EXPECT_EQ(Drawn(tessaryn::tool::ReduceToColumns(points, 0, 8, 2)),
              (std::vector<std::string>{"M0,5", "M2,1", "L3,4", "L4,7", "M7,2"}));
}

TEST(ColumnReduction, AMillionPointsBecomeAtMostFourAColumnWithEveryExtreme) {
    std::vector<ChartPoint> points;
    for (int i = 0; i < 1000000; ++i) {
        points.push_back({static_cast<double>(i), std::sin(i * 0.001) * (i % 7919 == 0 ? 3 : 1)});
    }
    const size_t columns = 900;
    const std::vector<PlotPoint> reduced =
        tessaryn::tool::ReduceToColumns(points, 0, 999999, columns);
    EXPECT_LE(reduced.size(), 4 * columns);
    // Each column's own highest and lowest survive, spikes of one bar included.
    std::vector<double> high(columns, -INFINITY), low(columns, INFINITY);
    for (const ChartPoint& p : points) {
        const size_t c = std::min(columns - 1, static_cast<size_t>(p.x / 999999 * columns));
        high[c] = std::max(high[c], p.y);
        low[c] = std::min(low[c], p.y);
    }
    std::vector<double> keptHigh(columns, -INFINITY), keptLow(columns, INFINITY);
    for (const PlotPoint& p : reduced) {
        const size_t c = std::min(columns - 1, static_cast<size_t>(p.x / 999999 * columns));
        keptHigh[c] = std::max(keptHigh[c], p.y);
        keptLow[c] = std::min(keptLow[c], p.y);
    }
    EXPECT_EQ(keptHigh, high);
    EXPECT_EQ(keptLow, low);
}

TEST(XmlText, ReplacesWhatXmlCannotHoldAndEscapesMarkup) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"Close \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x88",
         "Close \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x88"},
        {"a<b & c>\"d'", "a&lt;b &amp; c&gt;&quot;d&#39;"},
        {"tab\tline\ncr\r", "tab\tline\ncr\r"},
        {std::string("nul\0bell\x07", 9), "nul" + fffd + "bell" + fffd},
        {"\xEF\xBF\xBE \xEF\xBF\xBF", fffd + " " + fffd},
        // Not UTF-8: a stray continuation, a lone lead byte, a truncated sequence at the end,
        // an overlong form, a surrogate, a code point beyond U+10FFFF.
        {"\x80", fffd},
        {"\xC3x", fffd + "x"},
        {"\xE2\x82", fffd + fffd},
        {"\xC0\xAF", fffd + fffd},
        {"\xED\xA0\x80", fffd + fffd + fffd},
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tessaryn::tool::EscapeXml(c.text), c.escaped) << c.text;
    }
}

TEST(HtmlWriter, AMissingChartingLibraryIsNamedWithItsPackage) {
    try {
        tessaryn::tool::ReadChartingLibrary("/nonexistent");
        ADD_FAILURE() << "no library, yet no error";
    } catch (const tessaryn::tool::InputError& error) {
        EXPECT_STREQ(error.what(),
                     "cannot read /nonexistent/dygraph.min.js: --html needs the charting "
                     "library dygraphs (Debian package libjs-dygraphs)");
    }
}

}  // namespace
