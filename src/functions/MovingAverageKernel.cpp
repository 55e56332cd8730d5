#include "functions/MovingAverageKernel.h"

#include "functions/MovingAveragePaths.h"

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
