/*
 * Converts floats to text and back independently of the locale, with the host's empty marker shown
 * as a text the caller picks.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>

#include "host/FormulaValue.h"

namespace tool {

std::string FormatFloat(float value) {
    // to_chars may put a sign on a NaN; here they all read the same.
    if (std::isnan(value)) {
        return "nan";
    }
    char buffer[32];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatValue(float value, std::string_view emptyText) {
    return value == EMPTY_VALUE ? std::string(emptyText) : FormatFloat(value);
}

std::optional<float> ParseFloat(std::string_view text) {
    // from_chars takes a minus sign but no plus sign.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this test "+-5" would parse as -5.
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, value);
    // Refuses trailing text (12x) and numbers out of range (1e99).
    if (text.empty() || result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace tool
