// The moving average written the plainest way, which the tests compare the plug-in's with.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/FormulaValue.h"

namespace tessaryn::testing_support {

// sum + x as the processor adds with sum first: a NaN sum stays itself, made quiet, whatever x
// is; otherwise the operands' order does not show in the result.
inline float AddSumFirst(float sum, float x) {
    if (!std::isnan(sum)) {
        return sum + x;
    }
    uint32_t bits;
    std::memcpy(&bits, &sum, sizeof bits);
    bits |= 0x00400000u;
    std::memcpy(&sum, &bits, sizeof sum);
    return sum;
}

// The moving average written the plainest way, as a reference for random data: the leading
// empties, the marks below first + period tested in 64 bits, each window summed newest first
// with the sum as the first operand of every addition.
inline std::vector<float> PlainMovingAverage(const std::vector<float>& src, int32_t period) {
    std::vector<float> dst(src.size());
    const int32_t length = static_cast<int32_t>(src.size());
    int32_t first = 0;
    while (first < length && src[first] == EMPTY_VALUE) {
        dst[first++] = EMPTY_VALUE;
    }
    for (int32_t j = first; j < length; ++j) {
        if (static_cast<int64_t>(j) < static_cast<int64_t>(first) + period) {
            dst[j] = EMPTY_VALUE;
            continue;
        }
        float sum = 0.0f;
        for (int32_t k = 0; k < period; ++k) {
            sum = AddSumFirst(sum, src[j - k]);
        }
        dst[j] = sum / static_cast<float>(period);
    }
    return dst;
}

}  // namespace tessaryn::testing_support
