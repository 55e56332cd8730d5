#pragma once

#include <cstdint>

// The paths of the moving average of MovingAverageKernel.h, each giving exactly its bits.
// ComputeMovingAverage picks one on every call; tests and benchmarks force each in turn.

// The scalar loop alone: one output at a time, the reference for the others.
void MovingAveragePlain(const float* src, float* dst, int32_t length, int32_t period);

// Outputs four at a time in SSE2 registers, which every 64-bit x86 processor has.
void MovingAverageSse2(const float* src, float* dst, int32_t length, int32_t period);

// Outputs eight at a time in AVX2 registers. Only for processors where CpuHasAvx2() holds.
void MovingAverageAvx2(const float* src, float* dst, int32_t length, int32_t period);

// The processor's own report, including the operating system's support for the wide registers.
bool CpuHasAvx2();
