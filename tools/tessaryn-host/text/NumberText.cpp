// Writes singles as the shortest text that reads back to their bits, and reads text as singles.
#include "text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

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
        const std::string_view plain(buffer, static_cast<size_t>(result.ptr - buffer));
        const size_t sign = plain.front() == '-' ? 1 : 0;
        // Up to seven digits, every whole single is written exactly.
        if (std::isinf(value) || plain.size() - sign <= 7 ||
            plain.find_first_of(".e") != std::string_view::npos) {
            text += plain;
            return;
        }
        // A whole number written in full spells out digits that the single does not hold
        // (3622330112 for the single nearest 3622330000): the shortest digits that read back,
        // then zeros, are as long and read back alike.
        char digits[32];
        const std::to_chars_result shortest =
            std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific);
        std::string_view mantissa(
            digits + sign,
            static_cast<size_t>(std::find(digits, shortest.ptr, 'e') - digits) - sign);
        text += plain.substr(0, sign);
        size_t written = 0;
        for (char c : mantissa) {
            if (c != '.') {
                text += c;
                ++written;
            }
        }
        text.append(plain.size() - sign - written, '0');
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
