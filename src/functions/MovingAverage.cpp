// The moving-average routine behind ExampleMA and ExampleEMA: the leading scan, the scalar loop
// and the choice of path; the vector paths live in MovingAverageSse2.cpp and
// MovingAverageAvx2.cpp, which need compiler flags of their own.
#include "functions/MovingAverage.h"

#include "functions/HostConversions.h"
#include "functions/MovingAveragePaths.h"

namespace tessaryn::functions {

namespace {

// sum + x in single precision with sum kept as the first operand. When both are NaN the
// processor returns the first operand's NaN, so the order decides the payload of a window that
// holds two different NaNs. The compiler takes + as commutative and may swap the operands when
// it unrolls a loop; the instruction written out keeps them as the sum is written.
float AddToSum(float sum, float x) {
    asm("addss %1, %0" : "+x"(sum) : "x"(x));
    return sum;
}

}  // namespace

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

bool CpuHasAvx2() {
    // Cheap once initialised; the call keeps the answer right even before the runtime's own
    // start-up code has filled it in.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

// Checked on every call: a test of one bit, and no state of our own to set up or share.
void ComputeMovingAverage(const float* src, float* dst, int32_t length, int32_t period) {
    if (CpuHasAvx2()) {
        MovingAverageAvx2(src, dst, length, period);
    } else {
        MovingAverageSse2(src, dst, length, period);
    }
}

FormulaValue MovingAverage(const SiteInterface& site, const FormulaValue* args) {
    if (site.NewArrayResult == nullptr || site.ArrayLength == nullptr) {
        return NumberValue(EMPTY_VALUE);
    }
    // The host's order: the result array first, then its length.
    const FormulaValue result = site.NewArrayResult();
    const int32_t length = site.ArrayLength();
    const float* source = args[0].array;
    const int32_t period = TruncateToInt32(args[1].number);
    ComputeMovingAverage(source, result.array, length, period);
    return result;
}

}  // namespace tessaryn::functions
