// Build plus one Evaluate, as the spline formula function uses the spline, and Evaluate alone;
// the formula function itself, called through the plug-in's table as a host calls it; and with
// GSL found, its natural cubic spline on the same points for comparison. The points are singles
// widened to double, as the formula function sees them, so all of them work on the same data.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <benchmark/benchmark.h>

#include "numeric/CubicSpline.h"
#include "standin/CallScope.h"
#include "standin/Plugin.h"
#include "support/SplitMix64.h"

#ifdef TESSARYN_BENCH_GSL
#include <gsl/gsl_errno.h>
#include <gsl/gsl_spline.h>
#endif

namespace {

using tessaryn::numeric::CubicSpline;
using tessaryn::numeric::DoubleArray;

struct Points {
    std::vector<float> hostX;
    std::vector<float> hostY;
    DoubleArray x;
    DoubleArray y;
    std::vector<float> probes;  // abscissae inside the points
};

// The points' arrays are small; a benchmark that cannot have them cannot go on.
DoubleArray Zeros(size_t n) {
    DoubleArray array;
    if (!array.Resize(n)) {
        std::abort();
    }
    return array;
}

Points MakePoints(int64_t count) {
    const size_t n = static_cast<size_t>(count);
    tessaryn::support::SplitMix64 random(0xbe4c0001);
    Points points{std::vector<float>(n), std::vector<float>(n), Zeros(n), Zeros(n),
                  std::vector<float>(1024)};
    double position = 0.0;
    for (size_t i = 0; i < n; ++i) {
        points.hostX[i] = static_cast<float>(position);
        points.hostY[i] = static_cast<float>(random.Uniform(-1.0, 1.0));
        points.x[i] = points.hostX[i];
        points.y[i] = points.hostY[i];
        position += random.Uniform(0.5, 1.5);
    }
    for (float& t : points.probes) {
        t = static_cast<float>(random.Uniform(points.x[0], points.x[n - 1]));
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
        benchmark::DoNotOptimize(spline.Build(points.x, points.y));
        benchmark::DoNotOptimize(spline.Evaluate(points.probes[probe++ % points.probes.size()]));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BuildAndEvaluate)->Apply(SplineSizes);

void Evaluate(benchmark::State& state) {
    const Points points = MakePoints(state.range(0));
    CubicSpline spline;
    if (!spline.Build(points.x, points.y)) {
        state.SkipWithError("out of memory");
        return;
    }
    size_t probe = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(spline.Evaluate(points.probes[probe++ % points.probes.size()]));
    }
}
BENCHMARK(Evaluate)->Apply(SplineSizes);

// ruxSpline's routine on the same points: its cost over BuildAndEvaluate is the copy of the
// host's singles into the working arrays.
void RuxSplineRoutine(benchmark::State& state) {
    static const std::unique_ptr<tessaryn::standin::Plugin> plugin =
        std::make_unique<tessaryn::standin::Plugin>(tessaryn::standin::DefaultPluginPath());
    const FormulaRoutine routine = plugin->Find("ruxSpline")->routine;
    const Points points = MakePoints(state.range(0));
    tessaryn::standin::CallScope scope(static_cast<int32_t>(points.hostX.size()), nullptr);
    FormulaValue args[4] = {};
    args[0].type = tessaryn::standin::kArrayType;
    args[0].array = const_cast<float*>(points.hostX.data());
    args[1].type = tessaryn::standin::kArrayType;
    args[1].array = const_cast<float*>(points.hostY.data());
    args[2] = NumberValue(static_cast<float>(state.range(0)));
    size_t probe = 0;
    for (auto _ : state) {
        args[3] = NumberValue(points.probes[probe++ % points.probes.size()]);
        benchmark::DoNotOptimize(routine(4, args));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(RuxSplineRoutine)->Apply(SplineSizes);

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
// timings at one n would depend on which sizes ran before. By default they are pinned at their
// starting values, so every size sees what a fresh process sees: each large array is fresh
// memory. With --adaptive_malloc they are left to adapt, as in a long-running host, where
// repeated calls reuse the memory of the calls before.
int main(int argc, char** argv) {
    bool adaptive = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--adaptive_malloc") == 0) {
            adaptive = true;
            argv[i--] = argv[--argc];
        }
    }
#ifdef __GLIBC__
    if (!adaptive) {
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    }
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
