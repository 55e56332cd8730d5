#include "functions/MovingAverageFrame.h"

#include "functions/AddToSum.h"
#include "functions/MovingAveragePaths.h"

#include "host/FormulaValue.h"

void MovingAverageWith(AverageBlocks averageBlocks, const float* src, float* dst, int32_t length,
                       int32_t period) {
    int32_t first = 0;
    // IEEE equality: a NaN ends the scan like any other value.
    while (first < length && src[first] == EMPTY_VALUE) {
        dst[first] = EMPTY_VALUE;
        ++first;
    }
    int32_t j = first;
    // j - first cannot overflow, unlike first + period.
    for (; j < length && j - first < period; ++j) {
        dst[j] = EMPTY_VALUE;
    }
    const float divisor = static_cast<float>(period);
    if (averageBlocks != nullptr) {
        j = averageBlocks(src, dst, j, length, period, divisor);
    }
    for (; j < length; ++j) {
        // Summed anew, newest first: the result depends on this order of additions.
        float sum = 0.0f;
        for (int32_t k = 0; k < period; ++k) {
            sum = AddToSum(sum, src[j - k]);
        }
        dst[j] = sum / divisor;
    }
}

void MovingAveragePlain(const float* src, float* dst, int32_t length, int32_t period) {
    MovingAverageWith(nullptr, src, dst, length, period);
}
