// The conversions of host numbers to counts and of results to singles.
#include <cmath>
#include <limits>

#include "functions/HostConversions.h"
#include "testing_support/Bits.h"

namespace {

using tessaryn::functions::NarrowToSingle;
using tessaryn::functions::TruncateToInt32;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(HostConversions, TruncateToInt32) {
    // Fractions are dropped toward zero. 2147483520 is 2^31 - 128, the largest float below 2^31,
    // so it still converts exactly; 2^31 and beyond, NaN and both infinities all give INT32_MIN,
    // which is also the true value of -2^31.
    const std::pair<float, int32_t> cases[] = {
        {0, 0},
        {2.9f, 2},
        {-2.9f, -2},
        {-0.0f, 0},
        {0x1p31f, INT32_MIN},
        {-0x1p31f, INT32_MIN},
        {2147483520.0f, 2147483520},
        {-0x1p32f, INT32_MIN},
        {kNaN, INT32_MIN},
        {kInf, INT32_MIN},
        {-kInf, INT32_MIN},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(TruncateToInt32(value), expected) << tessaryn::testing_support::Hex(value);
    }
}

TEST(HostConversions, NarrowToSingleRoundsToNearestAndOverflowsToInfinity) {
    const double kMax = std::numeric_limits<float>::max();
    // 0x1.ffffffp127 lies halfway between the largest float and 2^128, and the tie goes to
    // infinity; one double step (2^75) less rounds down. 2^-150 is half the smallest subnormal,
    // and its tie goes to zero.
    const std::pair<double, float> cases[] = {
        {1.0 / 3, 1.0f / 3},
        {kMax, std::numeric_limits<float>::max()},
        {0x1.ffffffp127 - 0x1p75, std::numeric_limits<float>::max()},
        {0x1.ffffffp127, kInf},
        {-0x1.ffffffp127, -kInf},
        {1e300, kInf},
        {-1e300, -kInf},
        {0x1p-150, 0.0f},
        {-0.0, -0.0f},
    };
    for (const auto& [value, expected] : cases) {
        // Compared by bits because == would accept +0.0 for -0.0.
        EXPECT_SAME_BITS(expected, NarrowToSingle(value)) << tessaryn::testing_support::Hex(value);
    }
    EXPECT_TRUE(std::isnan(NarrowToSingle(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
