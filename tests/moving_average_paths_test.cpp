// Every path of the moving average, forced one by one, against the plain loop, by bits.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "functions/HostConversions.h"
#include "functions/MovingAveragePaths.h"
#include "support/GuardedBuffer.h"
#include "support/SplitMix64.h"
#include "testing_support/Bits.h"
#include "testing_support/PlainMovingAverage.h"

namespace {

using tessaryn::functions::ComputeMovingAverage;
using tessaryn::functions::CpuHasAvx2;
using tessaryn::functions::MovingAverageAvx2;
using tessaryn::functions::MovingAveragePlain;
using tessaryn::functions::MovingAverageSse2;
using tessaryn::functions::TruncateToInt32;

using tessaryn::support::SplitMix64;
using tessaryn::testing_support::BitsOf;
using tessaryn::testing_support::FloatFromBits;

struct Path {
    const char* name;
    void (*average)(const float*, float*, int32_t, int32_t);
    bool needsAvx2;
};

void PrintTo(const Path& path, std::ostream* out) {
    *out << path.name;
}

const Path kPaths[] = {
    {"Plain", MovingAveragePlain, false},
    {"Sse2", MovingAverageSse2, false},
    {"Avx2", MovingAverageAvx2, true},
    {"Dispatched", ComputeMovingAverage, false},
};

class MovingAveragePath : public ::testing::TestWithParam<Path> {
  protected:
    void SetUp() override {
        if (GetParam().needsAvx2 && !CpuHasAvx2()) {
            GTEST_SKIP() << "this processor does not report AVX2";
        }
    }
};

// Source data that stresses the order of additions: magnitudes from 2^-20 to 2^30, so that
// summing in any other order changes the bits, with NaNs of every sign and payload,
// infinities, signed zeros, subnormals and runs of EMPTY_VALUE sprinkled at `specialRate`.
float RandomElement(SplitMix64& random, double specialRate) {
    if (random.Uniform(0, 1) >= specialRate) {
        const int exponent = static_cast<int>(random.Below(51)) - 20;
        return static_cast<float>(std::ldexp(random.Uniform(-1, 1), exponent));
    }
    switch (random.Below(6)) {
        case 0:  // a NaN, quiet or signalling, with random sign and payload
            return FloatFromBits(0x7F800001u | (random.Below(0x7FFFFF) + 1) |
                                 (random.Below(2) << 31));
        case 1:
            return random.Below(2) ? INFINITY : -INFINITY;
        case 2:
            return -0.0f;
        case 3:
            return 0.0f;
        case 4:
            return FloatFromBits((random.Below(0x7FFFFF) + 1) | (random.Below(2) << 31));
        default:
            return EMPTY_VALUE;
    }
}

std::vector<float> RandomSource(SplitMix64& random, uint32_t length) {
    const double rates[] = {0.0, 0.002, 0.03, 0.3};
    const double specialRate = rates[random.Below(4)];
    std::vector<float> source(length);
    for (float& element : source) {
        element = RandomElement(random, specialRate);
    }
    // Runs of the empty marker: one leading, of any length up to the whole array, and some
    // inside, which count as numbers.
    if (length > 0 && random.Below(3) == 0) {
        const uint32_t leading = random.Below(length + 1);
        std::fill(source.begin(), source.begin() + leading, EMPTY_VALUE);
    }
    for (uint32_t run = random.Below(3); length > 0 && run > 0; --run) {
        const uint32_t start = random.Below(length);
        const uint32_t end = std::min(length, start + 1 + random.Below(20));
        std::fill(source.begin() + start, source.begin() + end, EMPTY_VALUE);
    }
    return source;
}

constexpr float kGuard = 0x1.5p-3f;  // a value no path writes where it may not write

// Runs `path` on `source` placed srcOffset floats past a 32-byte boundary, with dst placed
// dstOffset floats past one, and checks it against the plain loop by bits and that it writes
// nothing outside dst.
void ExpectPlainBits(const Path& path, const std::vector<float>& source, int32_t period,
                     uint32_t srcOffset, uint32_t dstOffset) {
    constexpr size_t kSlack = 16;
    const size_t length = source.size();
    std::vector<float> srcBuffer(length + 2 * kSlack, kGuard);
    std::vector<float> dstBuffer(length + 2 * kSlack, kGuard);
    const auto aligned = [](std::vector<float>& buffer, uint32_t offset) {
        const auto address = reinterpret_cast<uintptr_t>(buffer.data());
        return buffer.data() + ((32 - address % 32) % 32) / sizeof(float) + offset;
    };
    float* src = aligned(srcBuffer, srcOffset);
    float* dst = aligned(dstBuffer, dstOffset);
    std::copy(source.begin(), source.end(), src);

    path.average(src, dst, static_cast<int32_t>(length), period);

    const std::vector<float> expected =
        tessaryn::testing_support::PlainMovingAverage(source, period);
    for (size_t i = 0; i < length; ++i) {
        EXPECT_SAME_BITS(expected[i], dst[i])
            << "at index " << i << ": bits " << std::hex << BitsOf(dst[i]) << ", expected "
            << BitsOf(expected[i]) << std::dec;
    }
    for (const float* at = dstBuffer.data(); at < dstBuffer.data() + dstBuffer.size(); ++at) {
        if (at < dst || at >= dst + length) {
            EXPECT_SAME_BITS(kGuard, *at) << "written outside dst at " << (at - dst);
        }
    }
}

TEST_P(MovingAveragePath, MatchesThePlainLoopOnRandomData) {
    SplitMix64 random(0x5EED0008);
    const auto check = [&](uint32_t length, int32_t period) {
        SCOPED_TRACE("length " + std::to_string(length) + ", period " + std::to_string(period));
        ExpectPlainBits(GetParam(), RandomSource(random, length), period, random.Below(8),
                        random.Below(8));
    };
    // Every length with a random period, every period with a random length, and the small
    // cases, where the vector blocks give way to the scalar loop, in full.
    for (uint32_t length = 0; length <= 1000; ++length) {
        check(length, static_cast<int32_t>(random.Below(304)) - 3);
    }
    for (int32_t period = -3; period <= 300; ++period) {
        check(random.Below(1001), period);
    }
    for (uint32_t length = 0; length <= 80; ++length) {
        for (int32_t period = -3; period <= 40; ++period) {
            check(length, period);
        }
    }
    // Periods as the routine converts them from the host's numbers.
    for (float period : {2.9f, std::numeric_limits<float>::quiet_NaN(), 4294967296.0f,
                         2147483648.0f, 2147483520.0f}) {
        for (uint32_t length : {0u, 1u, 7u, 64u, 333u, 1000u}) {
            check(length, TruncateToInt32(period));
        }
    }
}

// Reading or writing one element past either array faults on the guard page behind it.
TEST_P(MovingAveragePath, StaysWithinArraysThatEndAtAGuardPage) {
    SplitMix64 random(0x5EED0009);
    for (uint32_t length = 90; length < 110; ++length) {
        for (int32_t period : {1, 2, 7, 8, 9, 33, 89}) {
            const std::vector<float> source = RandomSource(random, length);
            tessaryn::support::GuardedBuffer srcBuffer(length * sizeof(float));
            tessaryn::support::GuardedBuffer dstBuffer(length * sizeof(float));
            float* src = srcBuffer.as<float>();
            float* dst = dstBuffer.as<float>();
            std::copy(source.begin(), source.end(), src);
            GetParam().average(src, dst, static_cast<int32_t>(length), period);
            const std::vector<float> expected =
                tessaryn::testing_support::PlainMovingAverage(source, period);
            for (uint32_t i = 0; i < length; ++i) {
                EXPECT_SAME_BITS(expected[i], dst[i])
                    << "length " << length << ", period " << period << ", index " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachPath, MovingAveragePath, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<Path>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
