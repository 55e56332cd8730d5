// The numbers and array contents the fuzzer passes the plug-in's routines.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

namespace tessaryn::fuzzing {

// A number a formula can pass: one where a conversion or a comparison changes behaviour, one
// near the bar count, a small count, or any bit pattern at all.
float HostNumber(FuzzedDataProvider& input, int32_t barCount);

// Fills a host array: with any numbers at all, or strictly increasing ones, so that the spline
// also gets past its degenerate cases.
void FillHostArray(FuzzedDataProvider& input, float* array, size_t count, int32_t barCount);

}  // namespace tessaryn::fuzzing
