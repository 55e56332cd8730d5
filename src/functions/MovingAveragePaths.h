// The moving average's scalar, SSE2 and AVX2 paths, each giving the same bits.
#pragma once

#include <cstdint>

namespace tessaryn::functions {

// The paths of the moving average, each giving exactly the bits of the scalar loop. The
// routine's ComputeMovingAverage picks one on every call; tests and benchmarks force each in
// turn. The AVX2 file includes this header, and an AVX2 copy of an inline function of external
// linkage could stand in for the plain one elsewhere: so the lane templates here are used only
// with each vector file's own lane type, declared in an unnamed namespace, which gives every
// file a private copy; add no inline function here that is not such a template.

// The moving average over host arrays of `length` singles. Leading EMPTY_VALUE elements of src
// stay empty in dst; with `first` the index of the first other element, dst[j] is empty for
// j < first + period, and otherwise the sum of src[j], src[j - 1], ..., src[j - period + 1],
// added newest first into +0.0 in single precision, divided by the period as a single. So
// src[first] never enters an average. A length of 0 or less writes nothing. Takes the AVX2
// path where the processor reports AVX2, else the SSE2 path.
void ComputeMovingAverage(const float* src, float* dst, int32_t length, int32_t period);

// The scalar loop alone: one output at a time, the reference for the others.
void MovingAveragePlain(const float* src, float* dst, int32_t length, int32_t period);

// Outputs four at a time in SSE2 registers, which every 64-bit x86 processor has.
void MovingAverageSse2(const float* src, float* dst, int32_t length, int32_t period);

// Outputs eight at a time in AVX2 registers. Only for processors where CpuHasAvx2() holds.
void MovingAverageAvx2(const float* src, float* dst, int32_t length, int32_t period);

// The processor's own report, including the operating system's support for the wide registers.
bool CpuHasAvx2();

// ---- What a vector path supplies -------------------------------------------------------------
// Every path shares the leading scan, the marks below first + period and the scalar loop; a
// vector path only supplies a way of averaging many outputs at once, and the scalar loop
// finishes whatever it leaves.

// Writes dst[j] for j from begin up to a point of its choosing, never reaching end, and returns
// that point. Every output in [begin, end) is a full window of `period` elements within src,
// to be summed from +0.0 newest first in single precision and divided by `divisor`.
using AverageBlocks = int32_t (*)(const float* src, float* dst, int32_t begin, int32_t end,
                                  int32_t period, float divisor);

// The moving average of ComputeMovingAverage, with the outputs handed to averageBlocks first;
// a null averageBlocks leaves every output to the scalar loop.
void MovingAverageWith(AverageBlocks averageBlocks, const float* src, float* dst, int32_t length,
                       int32_t period);

// ---- The lane template of the vector paths ---------------------------------------------------
// Averages outputs side by side, one per lane of a vector: lane i of the sum for outputs
// j ... j + width - 1 adds src[j + i], src[j + i - 1], ..., src[j + i - period + 1] in that order
// into +0.0, each addition rounded to single, which is the scalar loop's order for output j + i.
// Lanes never mix, so every output keeps its own bits. `Lanes` gives the vector type, its width
// in floats and the operations; Add(sum, x) keeps the sum as its first operand, as AddToSum
// does for the scalar loop, so that a NaN meeting a NaN keeps the same payload.
//
// One sum per step would wait on the latency of each addition; several independent sums keep
// the adders busy. Loads are unaligned: a host array has no alignment to offer beyond a float's.

namespace lanes {

// Adds x to the sums Low ... High - 1. Inlined whole, so the sums stay in registers.
template <typename Lanes, int32_t Low, int32_t High>
__attribute__((always_inline)) inline void AddToSums(typename Lanes::Vector (&sums)[Lanes::kSums],
                                                     typename Lanes::Vector x) {
    if constexpr (Low < High) {
        sums[Low] = Lanes::Add(sums[Low], x);
        AddToSums<Lanes, Low + 1, High>(sums, x);
    }
}

// The sums of one block of kSums vectors of outputs start one vector width apart: sum u covers
// outputs top - (kSums - 1 - u) * w ..., so at step t the element vector src[top - t ...] is
// term t - (kSums - 1 - u) * w of sum u. One load then serves every sum that needs it, in each
// sum's own newest-first order. Sums join one by one, all run together, and leave one by one,
// each stored as it completes.
template <typename Lanes, int32_t Joined>
__attribute__((always_inline)) inline void JoinSums(typename Lanes::Vector (&sums)[Lanes::kSums],
                                                    const float* top, int32_t& t) {
    if constexpr (Joined < Lanes::kSums) {
        for (int32_t end = t + Lanes::kWidth; t < end; ++t) {
            AddToSums<Lanes, Lanes::kSums - Joined, Lanes::kSums>(sums, Lanes::Load(top - t));
        }
        JoinSums<Lanes, Joined + 1>(sums, top, t);
    }
}

template <typename Lanes, int32_t Left>
__attribute__((always_inline)) inline void LeaveSums(typename Lanes::Vector (&sums)[Lanes::kSums],
                                                     const float* top, int32_t t, float* out,
                                                     typename Lanes::Vector divisor) {
    constexpr int32_t last = Lanes::kSums - 1 - Left;
    Lanes::Store(out + last * Lanes::kWidth, Lanes::Divide(sums[last], divisor));
    if constexpr (last > 0) {
        for (int32_t end = t + Lanes::kWidth; t < end; ++t) {
            AddToSums<Lanes, 0, last>(sums, Lanes::Load(top - t));
        }
        LeaveSums<Lanes, Left + 1>(sums, top, t, out, divisor);
    }
}

}  // namespace lanes

template <typename Lanes>
int32_t AverageLanes(const float* src, float* dst, int32_t begin, int32_t end, int32_t period,
                     float divisor) {
    using Vector = typename Lanes::Vector;
    constexpr int32_t w = Lanes::kWidth;
    constexpr int32_t u = Lanes::kSums;
    const Vector p = Lanes::Broadcast(divisor);
    int32_t j = begin;
    // Staggered sums share their loads once the window is long enough for all to run at once.
    if (period >= (u - 1) * w) {
        for (; end - j >= u * w; j += u * w) {
            Vector sums[u];
            for (Vector& sum : sums) {
                sum = Lanes::Zero();
            }
            const float* top = src + j + (u - 1) * w;
            int32_t t = 0;
            lanes::JoinSums<Lanes, 1>(sums, top, t);
            for (; t < period; ++t) {
                lanes::AddToSums<Lanes, 0, u>(sums, Lanes::Load(top - t));
            }
            lanes::LeaveSums<Lanes, 0>(sums, top, t, dst + j, p);
        }
    }
    for (; end - j >= 8 * w; j += 8 * w) {
        Vector s0 = Lanes::Zero(), s1 = Lanes::Zero(), s2 = Lanes::Zero(), s3 = Lanes::Zero();
        Vector s4 = Lanes::Zero(), s5 = Lanes::Zero(), s6 = Lanes::Zero(), s7 = Lanes::Zero();
        for (int32_t k = 0; k < period; ++k) {
            const float* x = src + (j - k);
            s0 = Lanes::Add(s0, Lanes::Load(x));
            s1 = Lanes::Add(s1, Lanes::Load(x + w));
            s2 = Lanes::Add(s2, Lanes::Load(x + 2 * w));
            s3 = Lanes::Add(s3, Lanes::Load(x + 3 * w));
            s4 = Lanes::Add(s4, Lanes::Load(x + 4 * w));
            s5 = Lanes::Add(s5, Lanes::Load(x + 5 * w));
            s6 = Lanes::Add(s6, Lanes::Load(x + 6 * w));
            s7 = Lanes::Add(s7, Lanes::Load(x + 7 * w));
        }
        float* y = dst + j;
        Lanes::Store(y, Lanes::Divide(s0, p));
        Lanes::Store(y + w, Lanes::Divide(s1, p));
        Lanes::Store(y + 2 * w, Lanes::Divide(s2, p));
        Lanes::Store(y + 3 * w, Lanes::Divide(s3, p));
        Lanes::Store(y + 4 * w, Lanes::Divide(s4, p));
        Lanes::Store(y + 5 * w, Lanes::Divide(s5, p));
        Lanes::Store(y + 6 * w, Lanes::Divide(s6, p));
        Lanes::Store(y + 7 * w, Lanes::Divide(s7, p));
    }
    for (; end - j >= w; j += w) {
        Vector s = Lanes::Zero();
        for (int32_t k = 0; k < period; ++k) {
            s = Lanes::Add(s, Lanes::Load(src + (j - k)));
        }
        Lanes::Store(dst + j, Lanes::Divide(s, p));
    }
    return j;
}

}  // namespace tessaryn::functions
