// The fuzzer's check that every path of the moving average gives the routine's bits.
#pragma once

#include <cstdint>

namespace tessaryn::fuzzing {

// Runs every path of the moving average (plain, SSE2, and AVX2 where the processor reports it)
// forced one by one on the host array src of `length` elements with the period the routine
// takes from periodNumber, and compares each with what the routine gave, bit for bit. True when
// all agree. The routine itself takes only the path its processor picks.
bool MovingAveragePathsAgree(const float* src, int32_t length, float periodNumber,
                             const float* routineResult);

}  // namespace tessaryn::fuzzing
