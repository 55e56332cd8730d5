// A new spline built and valued once, as the spline formula function uses it, and Evaluate
// alone; the formula function itself, called through the plug-in's table as a host calls it;
// the same arithmetic on one block of memory, which no build that keeps a spline's five arrays
// apart can undercut; and, with GSL found, its natural cubic spline on the same points. The
// points are singles widened to double, as the formula function sees them.
//
// Every call sees fresh inputs: the last ordinate moves by one ulp from one call to the next,
// as the window of a formula moves from bar to bar, so no call can reuse what the one before
// computed. Each benchmark reports faults/call, the minor page faults per call (getrusage).
//
// --baseline_plugin=PATH adds BaselineRuxSplineRoutine, the routine of another build of the
// plug-in, so that two builds are timed in one run, interleaved with the rest.
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <benchmark/benchmark.h>

#include "BenchOptions.h"
#include "numeric/CubicSpline.h"
#include "numeric/detail/FusedSplineBuild.h"
#include "numeric/detail/SplineEvaluation.h"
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
namespace detail = tessaryn::numeric::detail;

// The points as the host holds them and widened, and abscissae inside them to value the spline
// at. The last ordinate alternates between two neighbouring singles, one per call.
struct Points {
    explicit Points(int64_t count)
        : hostX(static_cast<size_t>(count)), hostY(static_cast<size_t>(count)), probes(1024) {
        const size_t n = hostX.size();
        tessaryn::support::SplitMix64 random(0xbe4c0001);
        if (!x.Resize(n) || !y.Resize(n)) {
            std::abort();
        }
        double position = 0.0;
        for (size_t i = 0; i < n; ++i) {
            hostX[i] = static_cast<float>(position);
            hostY[i] = static_cast<float>(random.Uniform(-1.0, 1.0));
            x[i] = hostX[i];
            y[i] = hostY[i];
            position += random.Uniform(0.5, 1.5);
        }
        lastOrdinates[0] = hostY[n - 1];
        lastOrdinates[1] = std::nextafter(lastOrdinates[0], 2.0f);
        for (float& t : probes) {
            t = static_cast<float>(random.Uniform(x[0], x[n - 1]));
        }
    }

    size_t Size() const { return hostX.size(); }

    // Makes the points those of call number `call` and returns the abscissa to value it at.
    float Next(uint64_t call) {
        const size_t last = Size() - 1;
        hostY[last] = lastOrdinates[call & 1];
        y[last] = hostY[last];
        return probes[call % probes.size()];
    }

    std::vector<float> hostX;
    std::vector<float> hostY;
    DoubleArray x;
    DoubleArray y;
    std::vector<float> probes;
    float lastOrdinates[2];
};

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Counts the page faults of the timed loop, from construction to Report.
class FaultCounter {
  public:
    FaultCounter() : before_(MinorFaults()) {}
    void Report(benchmark::State& state) const {
        state.counters["faults/call"] = benchmark::Counter(
            static_cast<double>(MinorFaults() - before_), benchmark::Counter::kAvgIterations);
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }

  private:
    long before_;
};

void SplineSizes(benchmark::internal::Benchmark* bench) {
    for (const int64_t n : {16, 256, 4096, 65536, 1048576}) {
        bench->Arg(n);
    }
}

void BuildAndEvaluate(benchmark::State& state) {
    Points points(state.range(0));
    uint64_t call = 0;
    const FaultCounter faults;
    for (auto _ : state) {
        const float t = points.Next(call++);
        CubicSpline spline;
        benchmark::DoNotOptimize(spline.Build(points.x, points.y));
        benchmark::DoNotOptimize(spline.Evaluate(t));
    }
    faults.Report(state);
}
BENCHMARK(BuildAndEvaluate)->Apply(SplineSizes);

void Evaluate(benchmark::State& state) {
    Points points(state.range(0));
    CubicSpline spline;
    if (!spline.Build(points.x, points.y)) {
        state.SkipWithError("out of memory");
        return;
    }
    uint64_t call = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(spline.Evaluate(points.probes[call++ % points.probes.size()]));
    }
}
BENCHMARK(Evaluate)->Apply(SplineSizes);

// ruxSpline's routine of a loaded plug-in on the same points.
void RuxSplineRoutine(benchmark::State& state, const tessaryn::standin::Plugin* plugin) {
    const FormulaRoutine routine = plugin->Find("ruxSpline")->routine;
    Points points(state.range(0));
    tessaryn::standin::CallScope scope(static_cast<int32_t>(points.Size()), nullptr);
    FormulaValue args[4] = {};
    args[0].type = tessaryn::standin::kArrayType;
    args[0].array = points.hostX.data();
    args[1].type = tessaryn::standin::kArrayType;
    args[1].array = points.hostY.data();
    args[2] = NumberValue(static_cast<float>(state.range(0)));
    uint64_t call = 0;
    const FaultCounter faults;
    for (auto _ : state) {
        args[3] = NumberValue(points.Next(call++));
        benchmark::DoNotOptimize(routine(4, args));
    }
    faults.Report(state);
}

// The routine's work with every array in one block: the widened points and the three
// coefficient arrays, taken by one allocation and given back by one release. The spline owns
// five arrays, so a build through the classes takes five; this is the floor it is measured
// against, the same arithmetic and the same bits.
void OneBlockFloor(benchmark::State& state) {
    Points points(state.range(0));
    const size_t n = points.Size();
    const detail::SplineSettings natural{
        tessaryn::numeric::BoundaryKind::SecondDerivativeGiven, 0.0,
        tessaryn::numeric::BoundaryKind::SecondDerivativeGiven, 0.0, false};
    uint64_t call = 0;
    const FaultCounter faults;
    for (auto _ : state) {
        const float t = points.Next(call++);
        double* const block = static_cast<double*>(std::malloc(5 * n * sizeof(double)));
        if (block == nullptr) {
            state.SkipWithError("out of memory");
            return;
        }
        double* const x = block;
        double* const y = block + n;
        for (size_t k = 0; k < n; ++k) {
            x[k] = points.hostX[k];
        }
        for (size_t k = 0; k < n; ++k) {
            y[k] = points.hostY[k];
        }
        const int32_t count = static_cast<int32_t>(n);
        double* const a = block + 2 * n;
        double* const b = block + 3 * n;
        double* const c = block + 4 * n;
        const detail::LeftContinuation left =
            detail::FusedSplineBuild(x, y, count, natural, a, b, c);
        benchmark::DoNotOptimize(detail::EvaluatePieces(
            {x, y, a, b, c, count, left.quad, left.linear}, static_cast<double>(t)));
        std::free(block);
    }
    faults.Report(state);
}
BENCHMARK(OneBlockFloor)->Apply(SplineSizes);

#ifdef TESSARYN_BENCH_GSL
// gsl_spline copies the points as Build does; alloc + init + eval + free per call.
void GslBuildAndEvaluate(benchmark::State& state) {
    Points points(state.range(0));
    const size_t n = points.Size();
    gsl_set_error_handler_off();
    uint64_t call = 0;
    const FaultCounter faults;
    for (auto _ : state) {
        const float t = points.Next(call++);
        gsl_spline* spline = gsl_spline_alloc(gsl_interp_cspline, n);
        gsl_spline_init(spline, points.x.Data(), points.y.Data(), n);
        benchmark::DoNotOptimize(gsl_spline_eval(spline, t, nullptr));
        gsl_spline_free(spline);
    }
    faults.Report(state);
}
BENCHMARK(GslBuildAndEvaluate)->Apply(SplineSizes);
#endif

}  // namespace

// By default the allocator is left as a host process leaves it: glibc raises its thresholds for
// returning memory to the system as large blocks are freed, so a call may reuse the memory of
// the calls before, and what it finds depends on which sizes ran earlier. With --pinned_malloc
// the thresholds stay at their starting values, as in a fresh process: every array too large
// to stay in the allocator between calls is fresh memory on every call.
int main(int argc, char** argv) {
    [[maybe_unused]] const bool pinned = TakeFlag(argc, argv, "--pinned_malloc");
    const std::string baselinePath = TakeOption(argc, argv, "--baseline_plugin");
#ifdef __GLIBC__
    if (pinned) {
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    }
#endif
    const auto plugin =
        std::make_unique<tessaryn::standin::Plugin>(tessaryn::standin::DefaultPluginPath());
    benchmark::RegisterBenchmark("RuxSplineRoutine", RuxSplineRoutine, plugin.get())
        ->Apply(SplineSizes);
    std::unique_ptr<tessaryn::standin::Plugin> baseline;
    if (!baselinePath.empty()) {
        baseline = std::make_unique<tessaryn::standin::Plugin>(baselinePath);
        benchmark::RegisterBenchmark("BaselineRuxSplineRoutine", RuxSplineRoutine, baseline.get())
            ->Apply(SplineSizes);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
