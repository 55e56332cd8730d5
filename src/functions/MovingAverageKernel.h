#pragma once

#include <cstdint>

// The moving average over host arrays of `length` singles. Leading EMPTY_VALUE elements of src
// stay empty in dst; with `first` the index of the first other element, dst[j] is empty for
// j < first + period, and otherwise the sum of src[j], src[j - 1], ..., src[j - period + 1],
// added newest first into +0.0 in single precision, divided by the period as a single. So
// src[first] never enters an average. A length of 0 or less writes nothing.
void ComputeMovingAverage(const float* src, float* dst, int32_t length, int32_t period);
