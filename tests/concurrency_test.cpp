// Formula calls on several threads at once, through the function table: the routines share
// nothing but the stored services record, which they only read.
#include <atomic>
#include <thread>
#include <vector>

#include "support/SplitMix64.h"
#include "testing_support/Bits.h"
#include "testing_support/LoadedPlugin.h"

namespace {

using tessaryn::standin::Argument;
using tessaryn::testing_support::BitsOf;

// One thread's data: points for the spline, the counts and abscissae it is called with, and a
// source array and period for the moving average.
struct Workload {
    std::vector<float> x;
    std::vector<float> y;
    std::vector<float> counts;
    std::vector<float> abscissae;
    std::vector<float> source;
    float period;
};

Workload MakeWorkload(uint64_t seed) {
    tessaryn::support::SplitMix64 random(seed);
    Workload w;
    const size_t bars = 100 + random.Below(400);
    float x = static_cast<float>(random.Uniform(-50, 50));
    for (size_t k = 0; k < bars; ++k) {
        x += static_cast<float>(random.Uniform(0.125, 4));
        w.x.push_back(x);
        w.y.push_back(static_cast<float>(random.Uniform(-100, 100)));
        w.source.push_back(static_cast<float>(random.Uniform(-1e3, 1e3)));
    }
    for (int call = 0; call < 24; ++call) {
        w.counts.push_back(static_cast<float>(2 + random.Below(static_cast<uint32_t>(bars) - 1)));
        w.abscissae.push_back(static_cast<float>(random.Uniform(w.x.front() - 10, x + 10)));
    }
    w.period = static_cast<float>(1 + random.Below(40));
    return w;
}

class Concurrency : public tessaryn::testing_support::LoadedPlugin {
  protected:
    // The bits of every result of the workload: the spline values, then the moving average.
    static std::vector<uint32_t> Run(const Workload& w) {
        const int32_t bars = static_cast<int32_t>(w.x.size());
        std::vector<uint32_t> bits;
        for (size_t call = 0; call < w.counts.size(); ++call) {
            const tessaryn::standin::CallResult value = plugin().Call(
                Entry("ruxSpline"),
                {Argument::Array(w.x), Argument::Array(w.y), Argument::Number(w.counts[call]),
                 Argument::Number(w.abscissae[call])},
                bars);
            bits.push_back(BitsOf(value.record.number));
        }
        const tessaryn::standin::CallResult average = plugin().Call(
            Entry("ExampleMA"), {Argument::Array(w.source), Argument::Number(w.period)}, bars);
        for (float element : average.values) {
            bits.push_back(BitsOf(element));
        }
        return bits;
    }
};

TEST_F(Concurrency, EightThreadsAtOnceGetTheBitsOfSequentialCalls) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 20;
    std::vector<Workload> workloads;
    std::vector<std::vector<uint32_t>> sequential;
    for (int i = 0; i < kThreads; ++i) {
        workloads.push_back(MakeWorkload(0x5EED0000u + i));
        sequential.push_back(Run(workloads[i]));
        // Every call is within the limits, so none of them may fall back to the empty marker.
        for (size_t call = 0; call < workloads[i].counts.size(); ++call) {
            ASSERT_NE(sequential[i][call], BitsOf(EMPTY_VALUE))
                << "thread " << i << ", call " << call;
        }
    }

    std::vector<std::vector<std::vector<uint32_t>>> concurrent(kThreads);
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            // Every thread starts calling only once all of them are running.
            waiting.fetch_sub(1);
            while (waiting.load() > 0) {
                std::this_thread::yield();
            }
            for (int round = 0; round < kRounds; ++round) {
                concurrent[i].push_back(Run(workloads[i]));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    for (int i = 0; i < kThreads; ++i) {
        for (int round = 0; round < kRounds; ++round) {
            EXPECT_EQ(sequential[i], concurrent[i][round]) << "thread " << i << ", round " << round;
        }
    }
}

}  // namespace
