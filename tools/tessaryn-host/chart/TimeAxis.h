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

// At most `most` marks for the bars. When the bars have times (seconds since 1970-01-01 UTC,
// one per bar) the marks stand at the first bar of each new day, month, quarter or year, the
// finest of those (or of years taken 2, 5, 10, ... at a time) that gives no more than `most`;
// otherwise, or when all bars fall on one day, at round bar numbers.
std::vector<TimeTick> TimeTicks(const std::vector<int64_t>& times, size_t barCount, size_t most);

}  // namespace tessaryn::tool
