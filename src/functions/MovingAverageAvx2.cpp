// Built with AVX2 code generation for this file alone; nothing here runs unless the processor
// reports AVX2. The file includes no header with inline functions of external linkage, so no
// AVX2 copy of such a function can stand in for the plain one elsewhere. The sums stay in
// registers: 64-bit Windows gives no 32-byte alignment for spilled vectors.
#include <immintrin.h>

#include "functions/MovingAveragePaths.h"

namespace tessaryn::functions {

namespace {

struct Avx2Lanes {
    using Vector = __m256;
    static constexpr int32_t kWidth = 8;
    static constexpr int32_t kSums = 4;
    static Vector Zero() { return _mm256_setzero_ps(); }
    static Vector Broadcast(float value) { return _mm256_set1_ps(value); }
    static Vector Load(const float* at) { return _mm256_loadu_ps(at); }
    static Vector Add(Vector sum, Vector x) {
        asm("vaddps %1, %0, %0" : "+x"(sum) : "xm"(x));
        return sum;
    }
    static Vector Divide(Vector sum, Vector divisor) { return _mm256_div_ps(sum, divisor); }
    static void Store(float* at, Vector value) { _mm256_storeu_ps(at, value); }
};

}  // namespace

void MovingAverageAvx2(const float* src, float* dst, int32_t length, int32_t period) {
    MovingAverageWith(AverageLanes<Avx2Lanes>, src, dst, length, period);
}

}  // namespace tessaryn::functions
