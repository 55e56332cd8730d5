// A small fixed random generator that gives the same numbers on every platform.
#pragma once

#include <cstdint>

namespace tessaryn::support {

// A small fixed generator, so generated data (test cases, the demo bars) is the same on every
// platform and standard library.
class SplitMix64 {
  public:
    explicit SplitMix64(uint64_t seed) : state_(seed) {}

    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, bound).
    uint32_t Below(uint32_t bound) { return static_cast<uint32_t>(Next() % bound); }

    // Uniform in [low, high), from 53 random bits.
    double Uniform(double low, double high) {
        return low + (high - low) * (static_cast<double>(Next() >> 11) * 0x1.0p-53);
    }

  private:
    uint64_t state_;
};

}  // namespace tessaryn::support
