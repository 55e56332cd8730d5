// The plug-in loaded and unloaded again and again, as a host with a "reload plug-ins" command
// or a test runner does it. Each cycle calls every routine with ordinary and bad arguments on
// the loading thread and on a second thread that ends only after the library has gone. What a
// load leaves behind (memory, thread-local slots, handles) adds up over the cycles and shows.
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "standin/CallScope.h"
#include "standin/Plugin.h"
#include "testing_support/ProcessFootprint.h"

namespace {

using tessaryn::standin::Argument;

constexpr int kCycles = 10000;
// Measured after the first cycles, once the host's own caches have settled.
constexpr int kBaselineCycle = 100;
constexpr uint64_t kAllowedGrowthBytes = 1000 * 1000;
// The host's own runtime may open a handle or two late; a leak per cycle would climb by
// thousands.
constexpr uint64_t kAllowedHandleGrowth = 64;

// A point count that ArrayLength allows but whose working arrays (16 GiB each) cannot be had:
// the spline routine must report exhausted memory as its empty marker without reading a point.
constexpr int32_t kHugeLength = std::numeric_limits<int32_t>::max();
constexpr float kHugeCount = 2147483520.0f;

void CallEveryRoutine(const tessaryn::standin::Plugin& plugin) {
    const std::vector<float> close = {5, 6, 7, 6, 5, 6, 7, 8};
    const std::vector<float> x = {0, 1, 2, 3, 4, 5, 6, 7};
    const std::vector<float> y = {0, 1, 0, 9, 2, 3, 1, 4};
    const int32_t bars = static_cast<int32_t>(close.size());
    const float nan = std::numeric_limits<float>::quiet_NaN();

    plugin.Call(*plugin.Find("ExampleMACD"), {}, bars, close.data());
    for (const char* name : {"ExampleMA", "ExampleEMA"}) {
        for (float period : {3.0f, 0.0f, -3.0f, nan, 1e10f}) {
            plugin.Call(*plugin.Find(name), {Argument::Array(close), Argument::Number(period)},
                        bars);
        }
        plugin.Call(*plugin.Find(name), {Argument::Array({}), Argument::Number(3)}, 0);
    }
    const FunctionEntry& spline = *plugin.Find("ruxSpline");
    for (float n : {4.0f, 8.0f, 1.0f, -1.0f, nan, 9.0f, 1e30f}) {
        plugin.Call(
            spline,
            {Argument::Array(x), Argument::Array(y), Argument::Number(n), Argument::Number(1.5f)},
            bars);
    }

    // The host reports arrays of 2^31 - 1 bars; the routine may read none of these few.
    FormulaValue args[4] = {};
    args[0].type = args[1].type = tessaryn::standin::kArrayType;
    args[0].array = const_cast<float*>(x.data());
    args[1].array = const_cast<float*>(y.data());
    args[2] = NumberValue(kHugeCount);
    args[3] = NumberValue(1.5f);
    tessaryn::standin::CallScope scope(kHugeLength, close.data());
    const FormulaValue huge = spline.routine(4, args);
    EXPECT_EQ(huge.type, kNumberType);
    EXPECT_EQ(huge.number, EMPTY_VALUE);
}

// A thread that uses the plug-in and ends after the host has unloaded it.
class OutlivingThread {
  public:
    explicit OutlivingThread(const tessaryn::standin::Plugin& plugin)
        : thread_([this, &plugin] {
              CallEveryRoutine(plugin);
              std::unique_lock<std::mutex> lock(mutex_);
              called_ = true;
              changed_.notify_all();
              changed_.wait(lock, [this] { return unloaded_; });
          }) {}

    void WaitUntilCalled() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return called_; });
    }

    void EndAfterUnload() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            unloaded_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool called_ = false;
    bool unloaded_ = false;
    std::thread thread_;
};

void Cycle() {
    auto plugin =
        std::make_unique<tessaryn::standin::Plugin>(tessaryn::standin::DefaultPluginPath());
    CallEveryRoutine(*plugin);
    OutlivingThread thread(*plugin);
    thread.WaitUntilCalled();
    plugin.reset();
    thread.EndAfterUnload();
}

void Print(int cycle, const tessaryn::testing_support::ProcessFootprint& footprint) {
    std::printf("after %5d cycles: committed %llu bytes, next TLS index %llu, next handle %llu\n",
                cycle, static_cast<unsigned long long>(footprint.committedBytes),
                static_cast<unsigned long long>(footprint.nextTlsIndex),
                static_cast<unsigned long long>(footprint.nextHandle));
    std::fflush(stdout);
}

TEST(LoadCycle, TenThousandLoadsLeaveNothingBehind) {
    tessaryn::testing_support::ProcessFootprint baseline{};
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        Cycle();
        if (HasFailure()) {
            FAIL() << "in cycle " << cycle;
        }
        if (cycle == kBaselineCycle) {
            baseline = tessaryn::testing_support::MeasureProcessFootprint();
            Print(cycle, baseline);
        } else if (cycle % 1000 == 0 && cycle != kCycles) {
            Print(cycle, tessaryn::testing_support::MeasureProcessFootprint());
        }
    }
    const tessaryn::testing_support::ProcessFootprint last =
        tessaryn::testing_support::MeasureProcessFootprint();
    Print(kCycles, last);
    EXPECT_LE(last.committedBytes, baseline.committedBytes + kAllowedGrowthBytes);
    EXPECT_LE(last.nextTlsIndex, baseline.nextTlsIndex);
    EXPECT_LE(last.nextHandle, baseline.nextHandle + kAllowedHandleGrowth);
}

}  // namespace
