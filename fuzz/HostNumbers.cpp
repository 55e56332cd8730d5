// Turns the fuzzer's bytes into the numbers and arrays a formula hands the plug-in.
#include "HostNumbers.h"

#include <cstring>
#include <limits>

#include "host/FormulaValue.h"

namespace tessaryn::fuzzing {

namespace {

using Limits = std::numeric_limits<float>;

// Several entries straddle a limit of TruncateToInt32: 0x1.fffffep30f is 2147483520 and converts,
// 0x1p31f does not; -0x1p31f converts, -0x1.000002p31f does not.
const float kEdgeNumbers[] = {
    0.0f,
    -0.0f,
    Limits::quiet_NaN(),
    -Limits::quiet_NaN(),
    Limits::signaling_NaN(),
    Limits::infinity(),
    -Limits::infinity(),
    Limits::denorm_min(),
    -Limits::denorm_min(),
    0x1.fffffcp-127f,  // the largest denormal
    Limits::min(),
    Limits::max(),
    -Limits::max(),
    EMPTY_VALUE,
    0.5f,
    -0.5f,
    1.0f,
    -1.0f,
    1.9f,
    2.0f,
    3.9f,
    -7.5f,
    0x1.fffffep30f,  // the largest single below 2^31
    0x1p31f,
    -0x1p31f,
    -0x1.000002p31f,
    0x1p32f,
    0x1p61f,
    0x1.fffffep62f,
    0x1p63f,
    -0x1p63f,
    0x1.fffffep63f,
    0x1p64f,
};

const float kFractions[] = {0.0f, 0.5f, 0.99f};

// Copying the bytes keeps the exact pattern without breaking the aliasing rules.
float FromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

// Once the input runs out, the provider gives the low end of each range, which picks case 0 and
// its first entry, 0.0f.
float HostNumber(FuzzedDataProvider& input, int32_t barCount) {
    switch (input.ConsumeIntegralInRange<uint8_t>(0, 3)) {
        case 0:
            return input.PickValueInArray(kEdgeNumbers);
        case 1:
            // With a barCount of 100, offset -1 and fraction 0.99 give 99.99, which truncates to
            // 99.
            return static_cast<float>(barCount + input.ConsumeIntegralInRange<int32_t>(-2, 2)) +
                   input.PickValueInArray(kFractions);
        case 2:
            return static_cast<float>(input.ConsumeIntegralInRange<int32_t>(-4, 64)) +
                   input.PickValueInArray(kFractions);
        default:
            return FromBits(input.ConsumeIntegral<uint32_t>());
    }
}

void FillHostArray(FuzzedDataProvider& input, float* array, size_t count, int32_t barCount) {
    if (input.ConsumeBool()) {
        // The starting value itself is not stored; the first element already lies one step above
        // it.
        float value = static_cast<float>(input.ConsumeIntegral<int16_t>());
        // Each byte makes a step from 1 to 64.75: from 10, bytes 0 and 4 store 11 and 13.
        for (size_t k = 0; k < count; ++k) {
            // Steps of at least 1 stay visible at these magnitudes: the values never repeat.
            value += 1.0f + 0.25f * static_cast<float>(input.ConsumeIntegral<uint8_t>());
            array[k] = value;
        }
        return;
    }
    // Here values can repeat, and EMPTY_VALUE or NaN can land at any index.
    for (size_t k = 0; k < count; ++k) {
        array[k] = HostNumber(input, barCount);
    }
}

}  // namespace tessaryn::fuzzing
