// Conversions of the host's numbers to counts and singles without undefined casts.
#pragma once

#include <cstdint>
#include <limits>

namespace tessaryn::functions {

// Conversions of host numbers to counts. A plain cast of NaN or of an out-of-range float is
// undefined behaviour in C++, so the ranges are tested first and the cast only ever sees values
// it is defined for.

// Truncates toward zero; NaN and every value outside -2^31 ... 2^31 - 1 give -2^31.
inline int32_t TruncateToInt32(float value) {
    if (value >= -2147483648.0f && value < 2147483648.0f) {
        return static_cast<int32_t>(value);
    }
    return INT32_MIN;
}

// Rounds to the nearest single; a value beyond the single range becomes an infinity of its
// sign. Written out because a plain cast of such a value is undefined behaviour in C++.
inline float NarrowToSingle(double value) {
    // Halfway between the largest single and 2^128: from here on, rounding reaches infinity.
    constexpr double kOverflow = 0x1.ffffffp127;
    if (value >= kOverflow) {
        return std::numeric_limits<float>::infinity();
    }
    if (value <= -kOverflow) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

}  // namespace tessaryn::functions
