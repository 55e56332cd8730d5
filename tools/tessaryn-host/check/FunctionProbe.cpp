// A function's calls as the calls and distinct-inputs probes make them, and the copy probe's.
#include "check/FunctionProbe.h"

#include <cstdio>

#include "check/CheckHost.h"
#include "probe/HostState.h"
#include "standin/RecordRules.h"
#include "system/ProcessMemory.h"

namespace tessaryn::check {

namespace {

// A plug-in may fill caches or pools on its first calls; after these, a sound one's memory
// stays where it is, give or take the allocator's rounding.
constexpr int kWarmUpCalls = 4;
// The growth allowed scales with the number of measured calls: 16 of them may add just under 16
// MiB in total, the 128 of the longer run just under 128 MiB.
constexpr int kMeasuredCalls = 16;
// The deepest level measures a longer run.
constexpr int kDeepMeasuredCalls = 128;
// Growth per measured call that fails `memory`: far above the allocator's noise, which does not
// grow with the calls, and far below a leak of a result array's copy per call on long charts.
constexpr int64_t kMostGrowthPerCall = int64_t{1} << 20;

// One decimal is kept, so 1572864 bytes read "1.5 MiB".
std::string MiB(double bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", bytes / (1 << 20));
    return text;
}

}  // namespace

// The entry and the cases are kept by reference and must outlive the probe; the name is copied out
// of the entry at once.
FunctionProbe::FunctionProbe(Loaded& plugin, const FunctionEntry& entry,
                             const std::vector<CallCase>& cases, Services services)
    : plugin_(plugin),
      entry_(entry),
      cases_(cases),
      services_(services),
      name_(standin::CopyEntry(entry).name) {}

namespace {

// A call that the host abandoned is reported as the fault that would have ended the probe, and
// the calls go on with the next case, where a fresh probe would have started.
bool Abandoned(const CallOutcome& outcome, const std::string& where, Placement placement) {
    // An empty text means that the call ran to its end. On true the caller must leave this case,
    // since the outcome holds nothing more to judge.
    if (outcome.abandoned.empty()) {
        return false;
    }
    Fail(outcome.abandonedProperty, where, placement, outcome.abandoned);
    KeepHostStateAgain();
    return true;
}

}  // namespace

// Each case is called first with its arrays ending at the guard, then with them starting at it.
// The first outcome is kept as the reference for the second, so a case whose first call was
// abandoned or threw gets no second call.
void FunctionProbe::Calls(const std::vector<size_t>& list, bool firstOnly) {
    for (size_t k : list) {
        const std::string where = std::to_string(k);
        // Sent before the call, so that if the call ends the process, the last start message names
        // the case and placement at fault.
        Start(k, Placement::EndAtGuard);
        const CallOutcome once = CallRoutine(entry_, cases_[k], Placement::EndAtGuard,
                                             Prefill::Unwritten, CallWatch::Full);
        if (Abandoned(once, where, Placement::EndAtGuard)) {
            continue;
        }
        // The table and the host's state are compared before the exception is looked at, so a call
        // that threw is still judged on what it changed.
        plugin_.CompareTable(where, Placement::EndAtGuard);
        ReportHostState("after this call", once.stateChange, where, Placement::EndAtGuard);
        if (!once.argumentProblem.empty()) {
            Fail(Property::Bounds, where, Placement::EndAtGuard, once.argumentProblem);
        }
        // A call that threw has no result to judge, nor bits for a second call to be compared
        // with.
        if (!once.exception.empty()) {
            Fail(Property::Exceptions, where, Placement::EndAtGuard, once.exception);
            continue;
        }
        if (!once.resultProblem.empty()) {
            Fail(Property::Result, where, Placement::EndAtGuard, once.resultProblem);
        }
        if (!once.fillProblem.empty()) {
            Fail(Property::Filled, where, Placement::EndAtGuard, once.fillProblem);
        }
        if (firstOnly) {
            continue;
        }
        Start(k, Placement::StartAtGuard);
        // This call differs from the first in both the placement and what the result arrays hold
        // beforehand, so other bits alone do not tell which property broke; Repeat decides that.
        const CallOutcome twice = CallRoutine(entry_, cases_[k], Placement::StartAtGuard,
                                              Prefill::Mixed, CallWatch::Full);
        if (Abandoned(twice, where, Placement::StartAtGuard)) {
            continue;
        }
        plugin_.CompareTable(where, Placement::StartAtGuard);
        ReportHostState("after this call", twice.stateChange, where, Placement::StartAtGuard);
        if (!twice.argumentProblem.empty()) {
            Fail(Property::Bounds, where, Placement::StartAtGuard, twice.argumentProblem);
        }
        // Bits are compared only when the second call returned normally; after an exception they
        // would add a misleading second failure.
        if (!twice.exception.empty()) {
            Fail(Property::Exceptions, where, Placement::StartAtGuard,
                 "on the second call, " + twice.exception);
        } else if (twice.bits != once.bits) {
            Repeat(k, once);
        }
    }
}

void FunctionProbe::Distinct(const std::vector<size_t>& pairs) {
    // An index without a partner is ignored: {4, 7, 9} compares 4 with 7 and leaves 9 out. An
    // empty list goes straight to the pass.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const CallCase& first = cases_[pairs[i]];
        const CallCase& second = cases_[pairs[i + 1]];
        Start(pairs[i + 1], Placement::EndAtGuard);
        // The arrays are sized for the first call and reused for the second, which is why both
        // calls of a pair must have one length.
        CallArguments reused(entry_, first.length, Placement::EndAtGuard);
        reused.Fill(first);
        // The outcome is dropped on purpose. The call only lets the routine see these addresses
        // with the first inputs, so that one that remembers results by address gives the old
        // result after the refill.
        reused.Call(entry_);
        reused.Fill(second);
        const CallOutcome refilled = reused.Call(entry_);
        const CallOutcome fresh = CallRoutine(entry_, second, Placement::EndAtGuard);
        if (refilled.bits != fresh.bits) {
            Fail(Property::DistinctInputs, std::to_string(pairs[i + 1]), Placement::EndAtGuard,
                 "made where the arguments of " + Describe(pairs[i]) +
                     " were, refilled, it gave other bits than in arguments of its own");
            // The first pair that differs settles the property, so at most one failure is sent and
            // never a pass after it.
            return;
        }
    }
    Pass(Property::DistinctInputs);
}

// No outcome is read and no verdict sent here. The calls only give the routine occasion to touch
// the services record, which CopyProbe has made inaccessible and watches.
void FunctionProbe::Copy(const std::vector<size_t>& selected) {
    for (size_t k : selected) {
        // Even cases end at the guard and odd ones start at it, so case 4 and case 5 cover both
        // sides with one call each.
        const Placement placement = k % 2 == 0 ? Placement::EndAtGuard : Placement::StartAtGuard;
        Start(k, placement);
        CallRoutine(entry_, cases_[k], placement);
    }
}

void FunctionProbe::Memory(size_t k, int level) {
    const int measuredCalls = level == kDeepestLevel ? kDeepMeasuredCalls : kMeasuredCalls;
    CallArguments arguments(entry_, cases_[k].length, Placement::EndAtGuard);
    arguments.Fill(cases_[k]);
    uint64_t before = 0;
    for (int call = 0; call < kWarmUpCalls + measuredCalls; ++call) {
        // Read just before the fifth call, when the four warm-up calls are done, so whatever they
        // allocated counts as the baseline and not as growth.
        if (call == kWarmUpCalls) {
            before = tool::ProcessMemory();
        }
        Start(k, Placement::EndAtGuard);
        arguments.Call(entry_);
    }
    const uint64_t after = tool::ProcessMemory();
    // A reading of 0 stands for memory that could not be read; the property is then skipped, as a
    // difference from 0 would mean nothing.
    if (before == 0 || after == 0) {
        Send({"skip", PropertyField(Property::Memory), "the process's memory cannot be read here"});
        return;
    }
    // Signed, because memory may shrink between the readings: a negative growth passes, where an
    // unsigned difference would wrap to a huge one.
    const int64_t growth = static_cast<int64_t>(after) - static_cast<int64_t>(before);
    // The limit itself fails: over 16 calls, growth of 16777215 bytes passes and 16777216 does
    // not.
    if (growth < kMostGrowthPerCall * measuredCalls) {
        Pass(Property::Memory);
        return;
    }
    // The growth is reported as an average, so 40 MiB over 16 calls reads as 2.5 MiB per call.
    Fail(Property::Memory, std::to_string(k), Placement::EndAtGuard,
         "the probe's memory grew by " + MiB(static_cast<double>(growth) / measuredCalls) +
             " per call over " + std::to_string(measuredCalls) + " identical calls, from " +
             MiB(static_cast<double>(before)) + " to " + MiB(static_cast<double>(after)) +
             ", after " + std::to_string(kWarmUpCalls) + " calls to warm up");
}

void FunctionProbe::Repeat(size_t k, const CallOutcome& once) {
    const std::string where = std::to_string(k);
    // The third call returns to the first one's placement. Either way a failure is sent; the
    // comparison only chooses between the two properties.
    if (CallRoutine(entry_, cases_[k], Placement::EndAtGuard).bits == once.bits) {
        Fail(Property::Filled, where, Placement::StartAtGuard,
             "gave other bits when its result arrays held other values before the call: it "
             "reads result elements before writing them");
    } else {
        Fail(Property::Repeatable, where, Placement::StartAtGuard,
             "the second call gave other bits than the first");
    }
}

std::string FunctionProbe::Describe(size_t k) const {
    return DescribeCall(name_, entry_.arrayArgCount, cases_[k], services_, Placement::EndAtGuard);
}

}  // namespace tessaryn::check
