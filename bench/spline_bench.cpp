// Build plus one Evaluate, as the spline formula function uses the spline, and Evaluate alone;
// with GSL found, its natural cubic spline on the same points for comparison.
#include <cstdint>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <benchmark/benchmark.h>

#include "numeric/CubicSpline.h"
#include "support/SplitMix64.h"

#ifdef TESSARYN_BENCH_GSL
#include <gsl/gsl_errno.h>
#include <gsl/gsl_spline.h>
#endif

namespace {

struct Points {
    DoubleArray x;
    DoubleArray y;
    std::vector<double> probes;  // abscissae inside the points
};

Points MakePoints(int64_t count) {
    const size_t n = static_cast<size_t>(count);
    testing_support::SplitMix64 random(0xbe4c0001);
    Points points{DoubleArray(n), DoubleArray(n), std::vector<double>(1024)};
    double position = 0.0;
    for (size_t i = 0; i < n; ++i) {
        points.x[i] = position;
        points.y[i] = random.Uniform(-1.0, 1.0);
        position += random.Uniform(0.5, 1.5);
    }
    for (double& t : points.probes) {
        t = random.Uniform(points.x[0], points.x[n - 1]);
    }
    return points;
}

void SplineSizes(benchmark::internal::Benchmark* bench) {
    for (const int64_t n : {16, 256, 4096, 65536, 1048576}) {
        bench->Arg(n);
    }
}

void BuildAndEvaluate(benchmark::State& state) {
    const Points points = MakePoints(state.range(0));
    size_t probe = 0;
    for (auto _ : state) {
        CubicSpline spline;
        spline.Build(points.x, points.y);
        benchmark::DoNotOptimize(spline.Evaluate(points.probes[probe++ % points.probes.size()]));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BuildAndEvaluate)->Apply(SplineSizes);

void Evaluate(benchmark::State& state) {
    const Points points = MakePoints(state.range(0));
    CubicSpline spline;
    spline.Build(points.x, points.y);
    size_t probe = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(spline.Evaluate(points.probes[probe++ % points.probes.size()]));
    }
}
BENCHMARK(Evaluate)->Apply(SplineSizes);

#ifdef TESSARYN_BENCH_GSL
// gsl_spline copies the points as Build does; alloc + init + eval + free per iteration.
void GslBuildAndEvaluate(benchmark::State& state) {
    const Points points = MakePoints(state.range(0));
    const size_t n = points.x.Size();
    gsl_set_error_handler_off();
    size_t probe = 0;
    for (auto _ : state) {
        gsl_spline* spline = gsl_spline_alloc(gsl_interp_cspline, n);
        gsl_spline_init(spline, points.x.Data(), points.y.Data(), n);
        benchmark::DoNotOptimize(
            gsl_spline_eval(spline, points.probes[probe++ % points.probes.size()], nullptr));
        gsl_spline_free(spline);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(GslBuildAndEvaluate)->Apply(SplineSizes);
#endif

}  // namespace

// glibc raises its thresholds for returning memory to the system as large blocks are freed, so
// without this, timings at one n would depend on which sizes ran before. Pinned at their
// defaults, every run sees what a fresh process sees.
int main(int argc, char** argv) {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
