// The moving average's SSE2 path: the shared vector loop run on four lanes of 128 bits.
#include <immintrin.h>

#include "functions/MovingAveragePaths.h"

namespace tessaryn::functions {

namespace {

struct Sse2Lanes {
    using Vector = __m128;
    static constexpr int32_t kWidth = 4;
    static constexpr int32_t kSums = 8;
    static Vector Zero() { return _mm_setzero_ps(); }
    static Vector Broadcast(float value) { return _mm_set1_ps(value); }
    // The unaligned load accepts any float address; _mm_load_ps would fault off a 16-byte
    // boundary.
    static Vector Load(const float* at) { return _mm_loadu_ps(at); }
    static Vector Add(Vector sum, Vector x) {
        // The sum is the destination operand, so where both inputs are NaN the lane keeps the
        // sum's NaN; with _mm_add_ps the compiler may swap the operands.
        asm("addps %1, %0" : "+x"(sum) : "x"(x));
        return sum;
    }
    // Rounds once per lane; multiplying by a reciprocal would round twice and could change the
    // last bit.
    static Vector Divide(Vector sum, Vector divisor) { return _mm_div_ps(sum, divisor); }
    static void Store(float* at, Vector value) { _mm_storeu_ps(at, value); }
};

}  // namespace

void MovingAverageSse2(const float* src, float* dst, int32_t length, int32_t period) {
    MovingAverageWith(AverageLanes<Sse2Lanes>, src, dst, length, period);
}

}  // namespace tessaryn::functions
