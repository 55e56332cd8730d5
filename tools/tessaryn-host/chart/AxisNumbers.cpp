// Picks round ticks for a value axis and writes their labels, grouped or with a unit prefix.
#include "chart/AxisNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace tessaryn::tool {

namespace {

// Prefixes from 10^-30 to 10^30, three decades apart ("u" stands for micro, ASCII only).
constexpr const char* kPrefixes[] = {"q", "r", "y", "z", "a", "f", "p", "n", "u", "m", "",
                                     "k", "M", "G", "T", "P", "E", "Z", "Y", "R", "Q"};
constexpr int kUnitPrefix = 10;

// The digits after the point that a step needs: 0 for 1, 2 for 0.05.
int Decimals(double step) {
    return std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
}

// Fixed notation with a comma between groups of three integer digits.
std::string Grouped(double value, int decimals) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    if (text == "-0" || text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, text.front() == '-' ? 1 : 0);
    }
    const size_t digitsStart = text.front() == '-' ? 1 : 0;
    size_t point = text.find('.');
    if (point == std::string::npos) {
        point = text.size();
    }
    for (size_t at = point; at > digitsStart + 3; at -= 3) {
        text.insert(at - 3, ",");
    }
    return text;
}

}  // namespace

AxisTicks RoundTicks(double low, double high, int wanted) {
    const double rough = (high - low) / wanted;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10 * magnitude;
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * magnitude >= rough) {
            step = factor * magnitude;
            break;
        }
    }
    AxisTicks ticks{step, {}};
    // A tick on either end stays, whatever the rounding of low / step.
    const double slack = 1e-9;
    for (double k = std::ceil(low / step - slack); k <= high / step + slack; ++k) {
        // A tick near zero is zero, not a rounding residue.
        ticks.values.push_back(std::fabs(k) < 0.5 ? 0.0 : k * step);
    }
    return ticks;
}

std::vector<std::string> AxisLabels(const std::vector<double>& ticks, double step) {
    double largest = 0;
    for (double tick : ticks) {
        largest = std::max(largest, std::fabs(tick));
    }
    int prefix = kUnitPrefix;
    if (largest >= 1e6 || step < 1e-6) {
        const double reference = largest > 0 ? largest : step;
        prefix += static_cast<int>(std::floor(std::log10(reference) / 3));
        prefix = std::clamp(prefix, 0, static_cast<int>(std::size(kPrefixes)) - 1);
    }
    const double scale = std::pow(1000.0, prefix - kUnitPrefix);
    std::vector<std::string> labels;
    for (double tick : ticks) {
        labels.push_back(
            tick == 0 ? "0" : Grouped(tick / scale, Decimals(step / scale)) + kPrefixes[prefix]);
    }
    return labels;
}

}  // namespace tessaryn::tool
