// The marks and labels of the chart's time axis.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessaryn::tool {

// A mark on the time axis: the bar it stands at and its label.
struct TimeTick {
    size_t bar;
    std::string label;
};

// Where a time label `labelWidth` wide for a mark `x` pixels along an axis `width` long is
// drawn: centred on its mark, or near either end aligned with that end, within the axis.
struct LabelExtent {
    enum class Anchor { Start, Middle, End };
    double left;
    double right;
    Anchor anchor;
};
LabelExtent TimeLabelExtent(double x, double width, double labelWidth);

// The marks under a plot `width` pixels wide whose bars stand evenly from its left edge to its
// right. When the bars have times (seconds since 1970-01-01 UTC, one per bar, written as the
// UTC clock followed by `mark`), the marks stand at the first bar of each new period, the
// finest of 1, 5, 15 or 30 seconds, 1, 5, 15 or 30 minutes, 1, 3, 6 or 12 hours, days, months,
// quarters, or years taken 1, 2, 5, 10, 20, 50 ... at a time, that gives one mark per 100
// pixels or fewer. Each label shows the largest unit that changed there: the year (2025), the
// month (Feb), the day (Mar 14) or the clock (09:30, 09:30:15 for seconds). A mark whose label
// (drawn as TimeLabelExtent places it) would come within 12 pixels of the one before gives way,
// unless it shows a larger unit. When all bars
// fall within one second, one mark names the first bar's clock (with `timesOfDay`) or day.
// Without times the marks stand at round bar numbers.
std::vector<TimeTick> TimeTicks(const std::vector<int64_t>& times, size_t barCount, double width,
                                bool timesOfDay = false, const std::string& mark = "");

}  // namespace tessaryn::tool
