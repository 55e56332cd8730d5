#pragma once

#include <string>
#include <vector>

namespace tool {

// A mark on the time axis: the bar it stands at and its label.
struct TimeTick {
    size_t bar;
    std::string label;
};

// At most `most` marks for the bars. When every label begins with a date (YYYY-MM-DD), they
// stand at the first bar of each new day, month, quarter or year, the finest of those (or of
// years taken 2, 5, 10, ... at a time) that gives no more than `most`; otherwise they stand at
// round bar numbers.
std::vector<TimeTick> TimeTicks(const std::vector<std::string>& barLabels, size_t barCount,
                                size_t most);

}  // namespace tool
