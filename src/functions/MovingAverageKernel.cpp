#include "functions/MovingAverageKernel.h"

#include "host/FormulaValue.h"

void ComputeMovingAverage(const float* src, float* dst, int32_t length, int32_t period) {
    int32_t first = 0;
    // IEEE equality: a NaN ends the scan like any other value.
    while (first < length && src[first] == EMPTY_VALUE) {
        dst[first] = EMPTY_VALUE;
        ++first;
    }
    const float divisor = static_cast<float>(period);
    for (int32_t j = first; j < length; ++j) {
        // j - first cannot overflow, unlike first + period.
        if (j - first < period) {
            dst[j] = EMPTY_VALUE;
            continue;
        }
        // Summed anew, newest first: the result depends on this order of additions.
        float sum = 0.0f;
        for (int32_t k = 0; k < period; ++k) {
            sum += src[j - k];
        }
        dst[j] = sum / divisor;
    }
}
