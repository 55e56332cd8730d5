#pragma once

#include <cstdint>
#include <limits>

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

// Truncates toward zero with the 2^63 threshold rule: below 2^63 in magnitude the value goes
// through a signed 64-bit integer whose bits are taken as unsigned (so -1 gives 2^64 - 1); from
// 2^63 up to 2^64 it is converted with 2^63 taken off and put back; NaN, values at or below
// -2^63 and values at or above 2^64 give 2^63.
inline uint64_t TruncateToUint64(float value) {
    constexpr float kTwo63 = 9223372036854775808.0f;
    constexpr uint64_t kTwo63Bits = uint64_t{1} << 63;
    if (value > -kTwo63 && value < kTwo63) {
        return static_cast<uint64_t>(static_cast<int64_t>(value));
    }
    if (value >= kTwo63 && value < 2.0f * kTwo63) {
        return static_cast<uint64_t>(static_cast<int64_t>(value - kTwo63)) + kTwo63Bits;
    }
    return kTwo63Bits;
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
