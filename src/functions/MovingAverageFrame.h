#pragma once

#include <cstdint>

// What every path of the moving average shares: the leading scan, the marks below
// first + period and the scalar loop. A path only supplies a way of averaging many outputs at
// once; the scalar loop finishes whatever it leaves.

// Writes dst[j] for j from begin up to a point of its choosing, never reaching end, and returns
// that point. Every output in [begin, end) is a full window of `period` elements within src,
// to be summed from +0.0 newest first in single precision and divided by `divisor`.
using AverageBlocks = int32_t (*)(const float* src, float* dst, int32_t begin, int32_t end,
                                  int32_t period, float divisor);

// The moving average of MovingAverageKernel.h, with the outputs handed to averageBlocks first;
// a null averageBlocks leaves every output to the scalar loop.
void MovingAverageWith(AverageBlocks averageBlocks, const float* src, float* dst, int32_t length,
                       int32_t period);
