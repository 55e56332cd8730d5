// The pieces of tessaryn-host's charts: axis numbers, time ticks, the per-column reduction and
// XML text.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <utility>

#include <date/date.h>

#include "chart/AxisNumbers.h"
#include "chart/Chart.h"
#include "chart/ColumnReduction.h"
#include "chart/TimeAxis.h"
#include "host/FormulaValue.h"
#include "text/XmlText.h"

namespace {

using tessaryn::tool::PlotPoint;

// The step, not the tick, sets the decimals, so the labels of one axis line up: a step of 5e5 is
// 0.5M, hence "1.0M" beside "1.5M", and 0.1 with a step of 0.05 reads "0.10". Zero takes no
// prefix. In the last case Q stands for 1e30, so 1e38 leaves 1e8 in front of it, with grouping.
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

// The 6 is a wish, not an exact count: a step of 2 puts four ticks between 0.3 and 9.7, with 0 and
// 10 left out because they lie beyond the ends.
TEST(AxisNumbers, RoundTicksWithinTheRange) {
    const tessaryn::tool::AxisTicks ticks = tessaryn::tool::RoundTicks(0.3, 9.7, 6);
    EXPECT_EQ(ticks.step, 2);
    // Index 3 is zero when the ticks run -0.3, -0.2, -0.1, 0. EXPECT_EQ compares doubles exactly,
    // so adding up 0.1 from -0.3, which ends near 1e-17, would fail here.
    EXPECT_EQ(ticks.values, (std::vector<double>{2, 4, 6, 8}));
    // A tick at zero is zero, not a residue of the steps.
    EXPECT_EQ(tessaryn::tool::RoundTicks(-0.3, 0.3, 6).values[3], 0.0);
}

// Pairs the bar with its text, so a right label on a wrong bar fails too. TickLabels leaves the
// bar out.
std::vector<std::string> Labels(const std::vector<tessaryn::tool::TimeTick>& ticks) {
    std::vector<std::string> labels;
    for (const tessaryn::tool::TimeTick& tick : ticks) {
        labels.push_back(std::to_string(tick.bar) + " " + tick.label);
    }
    return labels;
}

// Seconds since 1970 of a day, and an hour into it.
int64_t At(int year, unsigned month, unsigned day, int hour = 0) {
    // The day counts as midnight UTC, without a time zone, so the tests give the same result on
    // any machine.
    const date::sys_days days = date::year(year) / date::month(month) / date::day(day);
    return std::chrono::duration_cast<std::chrono::seconds>(days.time_since_epoch()).count() +
           hour * 3600;
}

// Bars `step` seconds apart from `start` on, skipping the hours outside [open, close) of each
// day and weekends when asked.
std::vector<int64_t> Bars(int64_t start, int64_t step, size_t count, int open = 0, int close = 24,
                          bool weekdays = false) {
    // `count` is the number of bars kept, not of steps taken: 5218 weekdays from Monday 3 January
    // 2000 end on Wednesday 1 January 2020, which is why "2020" can be a label below. Some step
    // must land on an hour and day that are kept, or the loop does not end.
    std::vector<int64_t> times;
    for (int64_t t = start; times.size() < count; t += step) {
        // The remainder comes first, then the division: 09:30 is 34200 seconds into its day and
        // gives hour 9. With `close` at 17, a bar at 16:59 stays and one at 17:00 goes. Times
        // before 1970 would give negative remainders, so `start` must not lie there.
        const int64_t hour = t % 86400 / 3600;
        const date::weekday day{
            date::floor<date::days>(date::sys_seconds{std::chrono::seconds(t)})};
        if (hour >= open && hour < close &&
            !(weekdays && (day == date::Saturday || day == date::Sunday))) {
            times.push_back(t);
        }
    }
    return times;
}

// The defaults suit bars with a clock time and no offset mark; the tests below pass the last two
// arguments where they check them.
std::vector<std::string> TickLabels(const std::vector<int64_t>& times, double width,
                                    bool timesOfDay = true, const std::string& mark = "") {
    std::vector<std::string> labels;
    for (const auto& tick :
         tessaryn::tool::TimeTicks(times, times.size(), width, timesOfDay, mark)) {
        labels.push_back(tick.label);
    }
    return labels;
}

// A mark stands on the first bar of a new period, so the opening bar has none: the year of
// weekdays starts with "Apr", not "Jan". 1 February 2025 is a Saturday, so "Feb" stands on Monday
// the 3rd and "Feb 4" follows it. The 390 minutes from 09:30 end at 15:59, hence no "16:00".
TEST(TimeAxis, TheFinestCalendarOrClockPeriodThatFits) {
    const struct {
        const char* what;
        std::vector<int64_t> times;
        double width;
        std::vector<std::string> labels;
    } cases[] = {
        {"20 years of weekdays: years, five at a time",
         Bars(At(2000, 1, 3), 86400, 5218, 0, 24, true),
         900,
         {"2005", "2010", "2015", "2020"}},
        {"the same, wider: years, two at a time",
         Bars(At(2000, 1, 3), 86400, 5218, 0, 24, true),
         1500,
         {"2002", "2004", "2006", "2008", "2010", "2012", "2014", "2016", "2018", "2020"}},
        {"a year of weekdays: quarters",
         Bars(At(2025, 1, 1), 86400, 261, 0, 24, true),
         900,
         {"Apr", "Jul", "Oct"}},
        {"two weeks of weekdays: days, the month named where it changes",
         Bars(At(2025, 1, 27), 86400, 10, 0, 24, true),
         900,
         {"Jan 28", "Jan 29", "Jan 30", "Jan 31", "Feb", "Feb 4", "Feb 5", "Feb 6", "Feb 7"}},
        {"a trading day of minutes: hours",
         Bars(At(2025, 3, 14) + 9 * 3600 + 1800, 60, 390),
         900,
         {"10:00", "11:00", "12:00", "13:00", "14:00", "15:00"}},
        {"two days of hours: six hours at a time, the day marked",
         Bars(At(2025, 3, 13), 3600, 48),
         900,
         {"06:00", "12:00", "18:00", "Mar 14", "06:00", "12:00", "18:00"}},
        {"two minutes of seconds: fifteen at a time",
         Bars(At(2025, 3, 14) + 34200, 1, 120),
         900,
         {"09:30:15", "09:30:30", "09:30:45", "09:31:00", "09:31:15", "09:31:30", "09:31:45"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TickLabels(c.times, c.width), c.labels) << c.what;
    }
}

TEST(TimeAxis, MarksMakeRoomForEachOtherTheLargerUnitFirst) {
    // Hourly bars of two trading days: the new day's first bar is a tenth of the width after
    // the last hour mark of the day before, and replaces it.
    std::vector<int64_t> times = Bars(At(2025, 3, 13) + 9 * 3600, 3600, 8, 9, 17);
    // Both days keep the bars from 09:00 to 16:00, eight of them, so the next day's 09:00 comes
    // directly after 16:00 in the list and the 17 hours between have no bars.
    const std::vector<int64_t> next = Bars(At(2025, 3, 14) + 9 * 3600, 3600, 8, 9, 17);
    times.insert(times.end(), next.begin(), next.end());
    EXPECT_EQ(TickLabels(times, 120), (std::vector<std::string>{"Mar 14"}));
    // The UTC clock of times read with an offset carries its mark.
    EXPECT_EQ(TickLabels(Bars(At(2025, 3, 14) + 34200, 60, 390), 900, true, "Z").front(), "10:00Z");
    // All bars within one second: one mark names the first bar.
    EXPECT_EQ(TickLabels({At(2025, 3, 14) + 34200, At(2025, 3, 14) + 34200}, 900),
              (std::vector<std::string>{"09:30:00"}));
    // With times of day off, the single mark names the date instead of the clock.
    EXPECT_EQ(TickLabels({At(2025, 3, 14), At(2025, 3, 14)}, 900, false),
              (std::vector<std::string>{"Mar 14"}));
}

// Bars count from 0, so 2000001 of them end at bar 2000000, which still gets its tick. With three
// bars on a wide chart the step stays at one whole bar, since no bar lies between two others.
TEST(TimeAxis, BarNumbersWithoutTimes) {
    EXPECT_EQ(Labels(tessaryn::tool::TimeTicks({}, 2000001, 500)),
              (std::vector<std::string>{"0 0", "500000 0.5M", "1000000 1.0M", "1500000 1.5M",
                                        "2000000 2.0M"}));
    EXPECT_EQ(Labels(tessaryn::tool::TimeTicks({}, 3, 900)),
              (std::vector<std::string>{"0 0", "1 1", "2 2"}));
}

// Points a column, and whether each is joined to the one before.
std::vector<std::string> Drawn(const std::vector<PlotPoint>& points) {
    // M starts a new line and L continues it, as in an SVG path. The casts drop fractions, so
    // tests that use this need whole numbers as coordinates.
    std::vector<std::string> drawn;
    for (const PlotPoint& p : points) {
        drawn.push_back((p.joined ? "L" : "M") + std::to_string(static_cast<int>(p.x)) + "," +
                        std::to_string(static_cast<int>(p.y)));
    }
    return drawn;
}

TEST(ColumnReduction, KeepsFirstLowestHighestAndLastOfEachColumn) {
    // Two columns of five bars each.
    const std::vector<float> values = {5, 9, 1, 4, 6, 3, 3, 8, 2, 2};
    EXPECT_EQ(
        Drawn(tessaryn::tool::ReduceToColumns(values, 0, 10, 2)),
        (std::vector<std::string>{"M0,5", "L1,9", "L2,1", "L4,6", "L5,3", "L7,8", "L8,2", "L9,2"}));
    // Fewer points than columns pass as they are.
    EXPECT_EQ(Drawn(tessaryn::tool::ReduceToColumns(values, 0, 9, 900)).size(), values.size());
}

TEST(ColumnReduction, NoSegmentCrossesAGap) {
    const std::vector<float> values = {5, NAN, 1, 4, 7, INFINITY, 3, 2};
    EXPECT_EQ(Drawn(tessaryn::tool::ReduceToColumns(values, 0, 8, 2)),
              (std::vector<std::string>{"M0,5", "M2,1", "L3,4", "L4,7", "M7,2"}));
}

TEST(ColumnReduction, AMillionPointsBecomeAtMostFourAColumnWithEveryExtreme) {
    std::vector<float> values;
    for (int i = 0; i < 1000000; ++i) {
        values.push_back(static_cast<float>(std::sin(i * 0.001) * (i % 7919 == 0 ? 3 : 1)));
    }
    // Gaps of the host's empty marker, one of them a whole column long.
    for (int i = 500000; i < 502000; ++i) {
        values[static_cast<size_t>(i)] = EMPTY_VALUE;
    }
    values[777] = EMPTY_VALUE;
    const size_t columns = 900;
    const std::vector<PlotPoint> reduced =
        tessaryn::tool::ReduceToColumns(values, 0, 999999, columns);
    EXPECT_LE(reduced.size(), 4 * columns);
    // Each column's own first, last, highest and lowest survive exactly, spikes of one bar
    // included, at their bars.
    const auto column = [&](double bar) {
        return std::min(columns - 1, static_cast<size_t>(bar / 999999 * columns));
    };
    struct Kept {
        std::pair<double, double> first{-1, 0}, last{-1, 0};
        double low = INFINITY, high = -INFINITY;
        bool operator==(const Kept& o) const {
            return first == o.first && last == o.last && low == o.low && high == o.high;
        }
    };
    std::vector<Kept> all(columns), kept(columns);
    const auto note = [](Kept& k, double bar, double y) {
        if (k.first.first < 0) {
            k.first = {bar, y};
        }
        k.last = {bar, y};
        k.low = std::min(k.low, y);
        k.high = std::max(k.high, y);
    };
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] != EMPTY_VALUE) {
            note(all[column(static_cast<double>(i))], static_cast<double>(i), values[i]);
        }
    }
    for (const PlotPoint& p : reduced) {
        note(kept[column(p.x)], p.x, p.y);
    }
    EXPECT_TRUE(kept == all);
}

// U+FFFD replaces bad input byte by byte, so a truncated sequence of two bytes gives two of them,
// and the "x" after a lone lead byte survives. U+FFFE and U+FFFF are sound UTF-8 but not XML
// characters. Tab, line feed and carriage return are the control characters XML 1.0 allows.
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

TEST(ChartLooks, TwelveColoursThenDashes) {
    // A set drops duplicates, so a size of 12 proves that the colours differ. From 12 on the
    // colours start again, and the dashes alone tell series 0, 12 and 24 apart.
    std::set<std::string> colours;
    for (size_t k = 0; k < 12; ++k) {
        colours.insert(tessaryn::tool::SeriesStyle(k).colour);
        EXPECT_STREQ(tessaryn::tool::SeriesStyle(k).dashes, "");
    }
    EXPECT_EQ(colours.size(), 12u);
    EXPECT_STREQ(tessaryn::tool::SeriesStyle(12).colour, tessaryn::tool::SeriesStyle(0).colour);
    EXPECT_STRNE(tessaryn::tool::SeriesStyle(12).dashes, "");
    EXPECT_STRNE(tessaryn::tool::SeriesStyle(24).dashes, tessaryn::tool::SeriesStyle(12).dashes);
}

TEST(ChartLooks, LongTitlesLoseTheirMiddle) {
    EXPECT_EQ(tessaryn::tool::ShortenMiddle("short", 10), "short");
    // The limit includes the ellipsis: 10 characters, the ellipsis and 10 more make 21. The
    // expected text is split in two literals because the "58" would otherwise be read as part of
    // the hex escape.
    EXPECT_EQ(tessaryn::tool::ShortenMiddle("/data/prices/co2.csv: 1958 to 2025", 21),
              "/data/pric\xE2\x80\xA6"
              "58 to 2025");
    // Characters, not bytes: a name of accented letters is never cut inside one.
    EXPECT_EQ(tessaryn::tool::ShortenMiddle("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3),
              "\xC3\xA9\xE2\x80\xA6\xC3\xA9");
}

}  // namespace
