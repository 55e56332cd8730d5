// The moving average over a million bars: the dispatched routine, each path forced, and a
// running sum, which gives other bits and is here only as a measure of speed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "functions/MovingAveragePaths.h"
#include "host/FormulaValue.h"
#include "support/SplitMix64.h"

namespace {

using tessaryn::functions::ComputeMovingAverage;
using tessaryn::functions::CpuHasAvx2;
using tessaryn::functions::MovingAverageAvx2;
using tessaryn::functions::MovingAveragePlain;
using tessaryn::functions::MovingAverageSse2;

constexpr int32_t kLength = 1000000;

// Built on the first call and shared by every benchmark here; the fixed seed gives each run and
// each path the same input.
const std::vector<float>& Source() {
    static const std::vector<float> source = [] {
        tessaryn::support::SplitMix64 random(20261222);
        std::vector<float> values(kLength);
        for (float& value : values) {
            value = static_cast<float>(random.Uniform(1, 1000));
        }
        return values;
    }();
    return source;
}

// The classic running sum: one addition and one subtraction per output, whatever the period.
void RunningSumAverage(const float* src, float* dst, int32_t length, int32_t period) {
    int32_t first = 0;
    // Only leading empty markers are passed through; one further on would be added to the sum as a
    // plain number.
    while (first < length && src[first] == EMPTY_VALUE) {
        dst[first] = EMPTY_VALUE;
        ++first;
    }
    const float divisor = static_cast<float>(period);
    float sum = 0.0f;
    for (int32_t j = first; j < length; ++j) {
        // With first = 0 and period 5, outputs 0 to 4 are empty while their inputs are summed; at
        // j = 5, src[5] comes in and src[0] goes out, so dst[5] averages src[1] to src[5].
        if (j - first < period) {
            dst[j] = EMPTY_VALUE;
            sum += src[j];
            continue;
        }
        // Rounding errors stay in sum from bar to bar, so an output depends on earlier bars too,
        // not just its window.
        sum += src[j];
        sum -= src[j - period];
        dst[j] = sum / divisor;
    }
}

using Average = void (*)(const float*, float*, int32_t, int32_t);

void MovingAverage(benchmark::State& state, Average average, bool needsAvx2) {
    // Must come before the first call: AVX2 instructions fault on a processor without them.
    if (needsAvx2 && !CpuHasAvx2()) {
        state.SkipWithError("this processor does not report AVX2");
        return;
    }
    const std::vector<float>& source = Source();
    // Allocated and zeroed outside the timed loop, so iterations only overwrite it.
    std::vector<float> result(kLength);
    const auto period = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        average(source.data(), result.data(), kLength, period);
        // Together with ClobberMemory this makes the stores count as read; otherwise the compiler
        // could drop an inlined average.
        benchmark::DoNotOptimize(result.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLength);
}

void Periods(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("period")->Arg(5)->Arg(20)->Arg(50)->Arg(200);
    benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(MovingAverage, Dispatched, ComputeMovingAverage, false)->Apply(Periods);
BENCHMARK_CAPTURE(MovingAverage, Plain, MovingAveragePlain, false)->Apply(Periods);
BENCHMARK_CAPTURE(MovingAverage, Sse2, MovingAverageSse2, false)->Apply(Periods);
BENCHMARK_CAPTURE(MovingAverage, Avx2, MovingAverageAvx2, true)->Apply(Periods);
BENCHMARK_CAPTURE(MovingAverage, RunningSum, RunningSumAverage, false)->Apply(Periods);

}  // namespace
