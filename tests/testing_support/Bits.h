// The tests' bit-for-bit comparisons of floats and doubles, with their bits shown in hex.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace tessaryn::testing_support {

inline uint32_t BitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline uint64_t BitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float FloatFromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline std::string Hex(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

// Equal to the last bit: signed zeros differ, and a NaN equals only the same NaN.
template <typename Real>
::testing::AssertionResult SameBits(const char* expectedText, const char* actualText, Real expected,
                                    Real actual) {
    if (BitsOf(expected) == BitsOf(actual)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actualText << " is " << Hex(actual) << ", expected "
                                         << expectedText << " = " << Hex(expected);
}

// As SameBits, except that any NaN matches any NaN: IEEE leaves open which NaN an operation on
// two NaNs returns, and a compiler may swap the operands of + and *.
template <typename Real>
::testing::AssertionResult SameBitsOrNaN(const char* expectedText, const char* actualText,
                                         Real expected, Real actual) {
    if (expected != expected && actual != actual) {
        return ::testing::AssertionSuccess();
    }
    return SameBits(expectedText, actualText, expected, actual);
}

}  // namespace tessaryn::testing_support

#define EXPECT_SAME_BITS(expected, actual) \
    EXPECT_PRED_FORMAT2(::tessaryn::testing_support::SameBits, expected, actual)

#define EXPECT_SAME_BITS_OR_NAN(expected, actual) \
    EXPECT_PRED_FORMAT2(::tessaryn::testing_support::SameBitsOrNaN, expected, actual)
