// Writes singles as the shortest text that reads back to their bits, and reads text as singles.
#include "text/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "host/FormulaValue.h"

namespace tessaryn::tool {

void AppendValue(std::string& text, float value, std::string_view emptyText) {
    if (value == EMPTY_VALUE) {
        text += emptyText;
    } else if (std::isnan(value)) {
        text += "nan";
    } else {
        char buffer[32];
        const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
        text.append(buffer, result.ptr);
    }
}

std::string FormatValue(float value, std::string_view emptyText) {
    std::string text;
    AppendValue(text, value, emptyText);
    return text;
}

FloatText ReadFloat(std::string_view text) {
    // from_chars takes a minus sign but no plus sign.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return {FloatText::Kind::NotANumber, 0.0f};
        }
    }
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ptr != end) {
        return {FloatText::Kind::NotANumber, 0.0f};
    }
    if (result.ec == std::errc()) {
        return {FloatText::Kind::Number, value};
    }
    // from_chars reports underflow as out of range too; strtof rounds it to the nearest single
    // and gives an infinity only for overflow. Both read the C locale's decimal point.
    const std::string terminated(text);
    value = std::strtof(terminated.c_str(), nullptr);
    return {std::isinf(value) ? FloatText::Kind::OutOfRange : FloatText::Kind::Number, value};
}

std::optional<float> ParseFloat(std::string_view text) {
    const FloatText read = ReadFloat(text);
    if (read.kind != FloatText::Kind::Number) {
        return std::nullopt;
    }
    return read.value;
}

}  // namespace tessaryn::tool
