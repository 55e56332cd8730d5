// What a fault in a probe process breaks, and the message that reports it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "probe/Properties.h"
#include "standin/CallScope.h"
#include "support/GuardedBuffer.h"

namespace tessaryn::check {

// Where a fault lands tells which property it breaks. An access to a watched region (a host
// array and its guard pages, a record handed to the plug-in) breaks that region's property and
// is reported with the region's name; any other fault, an abort included, breaks the probe's
// crash property. Either way the probe process sends one "fault" message and ends.
//
// A thread of the probe's also watches the routine calls (RunningCall): once one has run for
// half a second with the crash handlers no longer the probe's (the plug-in's own, which may
// return from a fault it cannot mend, so that the fault recurs for ever), the watch puts the
// probe's back, and the call's next fault, or else the replacement itself, ends the probe under
// host-state.
void InstallFaultReports(Property crashProperty);

// A routine call running, from construction to destruction, for the watch of
// InstallFaultReports.
class RunningCall {
  public:
    RunningCall();
    ~RunningCall();
    RunningCall(const RunningCall&) = delete;
    RunningCall& operator=(const RunningCall&) = delete;
};

// Changes the crash property as a probe goes from one stage to the next (loading the library,
// reading the table, calling routines). `stage`, a string literal or null, names what runs
// ("Init"): a crash report then says "Init crashed: SIGSEGV ...".
void SetCrashProperty(Property crashProperty, const char* stage = nullptr);

// The property SetCrashProperty set last.
Property RunningProperty();

// The most regions watched at once, every thread's together: the host's limit on the result
// arrays of a probe's calls, enough for every array of a sound plug-in's calls on every thread.
constexpr size_t kMostWatched = 16384;

// Ends the probe with "host limit reached: " and the limit, a fault of the crash property,
// without unwinding: the limit is met inside the plug-in's frames, by a service that the
// interface gives no failure value, so nothing may be thrown through them and what the plug-in
// did is no exception of its own.
[[noreturn]] void ReportHostLimit(standin::HostLimit limit);

// Makes `call` (a routine's call, on the probe's main thread) so that a routine's access to a
// watched region, which nothing of the plug-in handled, abandons the call instead of ending the
// probe: true when it did, with the region's property and the detail the fault would have
// ended the probe with. The routine's frames are left as they were, unwound by nothing, as if
// its process had ended. Only where a new process costs much (Windows, above all under an
// emulator); elsewhere such a fault ends the probe, and this is never true.
bool CallAbandoning(void (*call)(void* data), void* data, Property& property, std::string& detail);

// Why a function is probed no further after a call that ended its probe with this fault's
// detail: "a call reached the host's limit" (ReportHostLimit's: the calls after it would only
// meet the limit again, each in a process of its own), "a call took over the host's crash
// handlers" (the watch's), "a call closed the probe's channel" (kChannelLost), "a thread of
// the plug-in's wrote into the host's memory after a call returned" (ReturnedArray's, when no
// call ran on the thread: every later probe would meet that thread); null for any other
// fault.
const char* WhyProbedNoFurther(const std::string& detail);

// Ends the probe with "Init tried to WHAT" ("the plug-in tried to WHAT" during routine calls)
// under the crash property: a call that the probe's system-call filter refused (ProbeReach.h).
// Async-signal-safe.
[[noreturn]] void ReportRefusedCall(const char* what);

// A watched region's mapping, whose first and last pages must stay without access.
struct WatchedMapping {
    uintptr_t begin;
    uintptr_t end;
    const char* name;
};

// Every region watched now. Only while no other thread adds or removes one.
std::vector<WatchedMapping> WatchedMappings();

class WatchedRegion {
  public:
    // `name` must outlive the region: a string literal. With kMostWatched regions watched
    // already, the host's limit is reached (ReportHostLimit).
    WatchedRegion(const support::GuardedBuffer& buffer, Property property, const char* name);
    ~WatchedRegion();
    WatchedRegion(const WatchedRegion&) = delete;
    WatchedRegion& operator=(const WatchedRegion&) = delete;

  private:
    int slot_;
};

}  // namespace tessaryn::check
