// The threads probe: a function's calls made on several threads at once, against their bits alone.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "check/FunctionProbe.h"

namespace tessaryn::check {

namespace {

// The threads probe repeats rounds until this many calls were seen to overlap a call of other
// arguments, or until kThreadsBudget is spent: then too few overlapped to tell.
constexpr size_t kWantedOverlaps = 2000;
constexpr std::chrono::seconds kThreadsBudget{10};
// The deepest level waits for five times as many, over rounds of up to three times as long.
constexpr size_t kDeepWantedOverlaps = 10000;
constexpr std::chrono::seconds kDeepThreadsBudget{30};
// Each thread makes at least this many calls a round, going round its calls again when it has
// fewer, so that short calls still meet.
constexpr size_t kCallsPerThread = 96;

// One call made in a round of the threads probe: when it began and ended on the round's
// clock of events, and which of the kept calls it was.
struct TimedCall {
    uint64_t begin;
    uint64_t end;
    size_t kept;
};

}  // namespace

void FunctionProbe::Threads(const std::vector<size_t>& selected, int threadCount,
                            size_t serialRounds, int level) {
    const bool deep = level == kDeepestLevel;
    const size_t wantedOverlaps = deep ? kDeepWantedOverlaps : kWantedOverlaps;
    const std::chrono::seconds threadsBudget = deep ? kDeepThreadsBudget : kThreadsBudget;
    // What each call gives alone; a call that is not repeatable here is left out.
    std::vector<size_t> kept;
    std::vector<std::vector<uint32_t>> serial;
    for (size_t k : selected) {
        const CallOutcome once = CallRoutine(entry_, cases_[k], Placement::EndAtGuard);
        const CallOutcome twice = CallRoutine(entry_, cases_[k], Placement::StartAtGuard);
        if (once.exception.empty() && twice.exception.empty() && once.bits == twice.bits) {
            kept.push_back(k);
            serial.push_back(once.bits);
        }
    }
    if (kept.empty()) {
        Send({"skip", PropertyField(Property::Threads), "no call gave the same bits twice alone"});
        return;
    }
    const size_t threads = static_cast<size_t>(threadCount);
    // Every thread's arguments stay where they are for the whole probe, so that no call meets
    // another call's arguments at the same address.
    std::vector<std::vector<std::unique_ptr<CallArguments>>> arguments(threads);
    for (size_t t = 0; t < threads; ++t) {
        for (size_t i = 0; i < kept.size(); ++i) {
            const size_t at = (i + t * kept.size() / threads) % kept.size();
            const Placement placement =
                i % 2 == 0 ? Placement::EndAtGuard : Placement::StartAtGuard;
            arguments[t].push_back(
                std::make_unique<CallArguments>(entry_, cases_[kept[at]].length, placement));
            arguments[t].back()->Fill(cases_[kept[at]]);
        }
    }
    bool resultsDiffer = false;
    for (const std::vector<uint32_t>& bits : serial) {
        resultsDiffer = resultsDiffer || bits != serial.front();
    }

    const size_t perThread = std::max(kept.size(), kCallsPerThread);
    if (serialRounds > 0) {
        SetCrashProperty(Property::Returns);
        for (size_t round = 0; round < serialRounds; ++round) {
            for (size_t t = 0; t < threads; ++t) {
                for (size_t n = 0; n < perThread; ++n) {
                    const size_t i = n % kept.size();
                    const size_t at = (i + t * kept.size() / threads) % kept.size();
                    Start(kept[at], arguments[t][i]->placement());
                    arguments[t][i]->Call(entry_);
                }
            }
        }
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + threadsBudget;
    size_t overlaps = 0;
    int round = 0;
    std::string mismatch;
    while (mismatch.empty() && overlaps < wantedOverlaps &&
           std::chrono::steady_clock::now() < deadline) {
        std::atomic<size_t> arrived(0);
        std::atomic<uint64_t> clock(0);
        std::vector<std::vector<TimedCall>> timed(threads);
        std::vector<size_t> differing;
        std::mutex lock;
        std::vector<std::thread> workers;
        for (size_t t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                // A barrier: every thread starts its calls once all of them are running.
                arrived.fetch_add(1);
                while (arrived.load() < threads) {
                    std::this_thread::yield();
                }
                for (size_t n = 0; n < perThread; ++n) {
                    const size_t i = n % kept.size();
                    const size_t at = (i + t * kept.size() / threads) % kept.size();
                    const uint64_t begin = clock.fetch_add(1);
                    const CallOutcome outcome = arguments[t][i]->Call(entry_);
                    const uint64_t end = clock.fetch_add(1);
                    timed[t].push_back({begin, end, at});
                    if (outcome.bits != serial[at]) {
                        const std::lock_guard<std::mutex> guard(lock);
                        differing.push_back(at);
                    }
                }
            });
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
        // A call overlapped when another thread's call began before it ended and ended after it
        // began; only one with other arguments' bits could have disturbed it visibly.
        for (size_t t = 0; t < threads; ++t) {
            for (const TimedCall& call : timed[t]) {
                bool overlapped = false;
                for (size_t u = 0; u < threads && !overlapped; ++u) {
                    for (size_t j = 0; u != t && j < timed[u].size() && !overlapped; ++j) {
                        const TimedCall& other = timed[u][j];
                        overlapped = other.begin < call.end && call.begin < other.end &&
                                     (!resultsDiffer || serial[other.kept] != serial[call.kept]);
                    }
                }
                overlaps += overlapped ? 1 : 0;
            }
        }
        // A call that differs again when made alone is not repeatable, which is another
        // property; only one that still gives its bits alone was disturbed by the others.
        std::sort(differing.begin(), differing.end());
        differing.erase(std::unique(differing.begin(), differing.end()), differing.end());
        for (size_t at : differing) {
            if (mismatch.empty() &&
                CallRoutine(entry_, cases_[kept[at]], Placement::EndAtGuard).bits == serial[at]) {
                mismatch = "made on " + std::to_string(threads) +
                           " threads at once the call gave other bits than alone (round " +
                           std::to_string(round + 1) + ")";
                Fail(Property::Threads, std::to_string(kept[at]), Placement::EndAtGuard, mismatch);
            }
        }
        Send({"round", std::to_string(round)});
        ++round;
    }
    if (mismatch.empty() && overlaps < wantedOverlaps) {
        Send({"skip", PropertyField(Property::Threads),
              "only " + std::to_string(overlaps) + " calls overlapped in " +
                  std::to_string(threadsBudget.count()) + " s of rounds, fewer than " +
                  std::to_string(wantedOverlaps) + ": too few to tell"});
    } else if (mismatch.empty()) {
        Pass(Property::Threads);
    }
}

}  // namespace tessaryn::check
