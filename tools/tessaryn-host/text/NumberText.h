// Numbers as text and text as numbers, exact to the single's bits.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaryn::tool {

// The shortest text that reads back as the same single, so output can be compared by bits;
// every NaN is written "nan" and the host's empty marker as `emptyText`.
std::string FormatValue(float value, std::string_view emptyText);
// Appends FormatValue's text to `text`.
void AppendValue(std::string& text, float value, std::string_view emptyText);

// The whole of `text` read as a single, rounded to nearest: decimal or exponent form, an
// optional sign, "inf" or "nan". A value too small for a normal single reads as the nearest
// subnormal or 0.
struct FloatText {
    enum class Kind { Number, OutOfRange, NotANumber };
    Kind kind;
    float value;
};
FloatText ReadFloat(std::string_view text);

// ReadFloat's number; nothing when the text is not a number or lies beyond the single range.
std::optional<float> ParseFloat(std::string_view text);

}  // namespace tessaryn::tool
