#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tool {

// A column of text read as it stands: a date or time of each bar.
struct TextColumn {
    std::string name;
    std::vector<std::string> values;
};

// A column of numbers, one single per bar, ready to be passed as a host array.
struct NumericColumn {
    std::string name;
    std::vector<float> values;
};

// Price data, one row per bar: the date or time columns that label the bars and the numeric
// columns that formulas read.
struct BarData {
    // Where the bars came from, for messages: a file name.
    std::string source;
    std::vector<TextColumn> labels;
    std::vector<NumericColumn> columns;
    int32_t barCount = 0;

    // The numeric column of that name, matched without regard to case; null when none.
    const NumericColumn* Find(std::string_view name) const;
    // The close prices that the host's built-in functions read: the column named close.
    const NumericColumn* Close() const;
    // The label columns' texts of one bar, joined by a space.
    std::string Label(int32_t bar) const;
    // Label of every bar, in order.
    std::vector<std::string> Labels() const;
};

}  // namespace tool
