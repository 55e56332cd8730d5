// The ticks of a value axis and their labels.
#pragma once

#include <string>
#include <vector>

namespace tessaryn::tool {

// Round values at a step of 1, 2 or 5 times a power of ten, about `wanted` of them between
// low and high (both included when they fall on the step).
struct AxisTicks {
    double step;
    std::vector<double> values;
};
AxisTicks RoundTicks(double low, double high, int wanted);

// Labels for ticks `step` apart, all in one notation and never in exponent form: plain with
// thousands grouping (1,250.5) below a million and down to a step of 10^-6, otherwise scaled by
// an SI prefix (12.5M, 3.2G, 40n) chosen by the largest magnitude among the ticks. Each shows
// the digits that tell the ticks apart.
std::vector<std::string> AxisLabels(const std::vector<double>& ticks, double step);

}  // namespace tessaryn::tool
