// The regions a probe watches and the handlers that report a fault in them.
#include "probe/FaultWatch.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <thread>

#include "probe/Channel.h"
#include "probe/MemoryLimit.h"
#include "probe/ReturnedArrays.h"
#include "system/CrashNames.h"
#include "system/CrashSignals.h"
#include "system/EndProcess.h"
#include "text/FixedLine.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>
#endif

namespace tessaryn::check {

namespace {

constexpr int kSlots = static_cast<int>(kMostWatched);

enum SlotState : int { kFree, kFilling, kReady };

struct Region {
    std::atomic<int> state;
    uintptr_t begin;
    uintptr_t end;
    uintptr_t dataBegin;
    uintptr_t dataEnd;
    Property property;
    const char* name;
};

Region g_regions[kSlots];
// Where the search for a free slot starts: after the one taken last, so that a call that asks
// for thousands of arrays does not pass every slot it holds on each request.
std::atomic<int> g_nextSlot{0};
std::atomic<Property> g_crashProperty{Property::Returns};
std::atomic<const char*> g_stage{nullptr};

// "Init crashed: " while an entry point runs, nothing during routine calls.
void AddStage(tool::FixedLine& line) {
    const char* stage = g_stage.load();
    if (stage != nullptr) {
        line.Add(stage);
        line.Add(" crashed: ");
    }
}

using Line = tool::FixedLine;

// The routine calls begun so far and those running now, for the watch; whether this thread
// runs one; when the last one returned.
std::atomic<uint64_t> g_callsBegun{0};
std::atomic<int> g_callsRunning{0};
thread_local bool t_inCall = false;
// How long the watch lets a call run with the crash handlers replaced, and how long it then
// waits for the call's next fault once it put the probe's handlers back.
constexpr std::chrono::milliseconds kLookEvery{100};
constexpr int kLooksBeforeTakingBack = 5;
constexpr int kLooksForNextFault = 3;
// What the watch took back from the plug-in ("handler of SIGSEGV (segmentation fault)"),
// written before g_takenBack is set.
Line g_takenBackWhat;
std::atomic<bool> g_takenBack{false};

// "the plug-in replaced the host's handler of SIGSEGV ... during a call that had not returned
// 0.5 s later", the start of every report of the watch.
constexpr const char* kReplaced = "the plug-in replaced the host's ";

void AddReplacement(Line& line) {
    line.Add(kReplaced);
    line.Add(g_takenBackWhat.Terminated());
    line.Add(" during a call that had not returned ");
    line.Add(static_cast<uint64_t>(kLooksBeforeTakingBack * kLookEvery.count()));
    line.Add(" ms later");
}

constexpr const char* kHostLimitReached = "host limit reached";

[[noreturn]] void Finish(Property property, const Line& line) {
    SendFault(property, line.text, line.length);
    tool::EndProcess(3);
}

// A crash outside the host's memory: a plug-in whose allocation failed at the probe's memory
// limit dies that way (a write through the null pointer it got, an abort, an exception).
[[noreturn]] void FinishCrash(Property property, Line& line) {
    if (NearMemoryLimit()) {
        ReportMemoryLimit(line.Terminated());
    }
    Finish(property, line);
}

const Region* RegionAt(uintptr_t address) {
    for (const Region& region : g_regions) {
        if (region.state.load(std::memory_order_acquire) == kReady && address >= region.begin &&
            address < region.end) {
            return &region;
        }
    }
    return nullptr;
}

// What an access of a watched region breaks, said in `line`.
void DescribeAccess(const Region* region, uintptr_t address, const char* access, Line& line) {
    line.Add(access);
    if (address >= region->dataEnd) {
        line.Add(" at byte ");
        line.Add(static_cast<uint64_t>(address - region->dataEnd));
        line.Add(" past the end of ");
    } else if (address < region->dataBegin) {
        line.Add(" at byte ");
        line.Add(static_cast<uint64_t>(region->dataBegin - address));
        line.Add(" before the start of ");
    } else {
        line.Add(" inside ");
    }
    line.Add(region->name);
}

// A fault once the watch took the crash handlers back: the call was faulting over and over
// under the plug-in's handler, or faulted anew. `access` is null for a fault of no address.
[[noreturn]] void ReportLoop(uintptr_t address, const char* access, const char* what) {
    Line line;
    AddReplacement(line);
    line.Add("; with the host's handler back, the call faulted at once: ");
    line.Add(what);
    if (access != nullptr) {
        line.Add(" on a ");
        line.Add(access);
        line.Add(" at ");
        line.AddHex(address);
    }
    line.Add(" (a fault loop: a handler that returns without mending a fault makes it recur)");
    Finish(Property::HostState, line);
}

// `access` is "read", "write" or "access" where the platform does not say.
[[noreturn]] void ReportAccess(uintptr_t address, const char* access, const char* what) {
    if (g_takenBack.load()) {
        ReportLoop(address, access, what);
    }
    Line line;
    const Region* region = RegionAt(address);
    if (region == nullptr && DescribeReturnedAccess(address, access, t_inCall, line)) {
        Finish(Property::Bounds, line);
    }
    if (region == nullptr) {
        AddStage(line);
        line.Add(what);
        line.Add(" on a ");
        line.Add(access);
        line.Add(" at ");
        line.AddHex(address);
        FinishCrash(g_crashProperty.load(), line);
    }
    DescribeAccess(region, address, access, line);
    Finish(region->property, line);
}

[[noreturn]] void ReportCrash(Property property, const char* what) {
    if (g_takenBack.load()) {
        ReportLoop(0, nullptr, what);
    }
    Line line;
    AddStage(line);
    line.Add(what);
    FinishCrash(property, line);
}

// An exception that leaves an entry point while the probe loads the plug-in is the load's
// failure; one that leaves a routine, the routine's.
[[noreturn]] void OnTerminate() {
    const Property property = g_crashProperty.load();
    ReportCrash(property == Property::Returns ? Property::Exceptions : property,
                "an exception reached the host uncaught and ended the process");
}

#if defined(_WIN32)

// The codes a C++ exception travels under, of this compiler and of the platform's own.
constexpr DWORD kGccException = 0x20474343;
constexpr DWORD kMsvcException = 0xE06D7363;

// The point that an abandoned call goes back to (CallAbandoning), while a call runs on the
// thread that armed it. The fault is described here, in the handler, and sent once the call
// is left: nothing the routine held is used.
struct Recovery {
    CONTEXT context;
    std::atomic<bool> armed{false};
    DWORD thread = 0;
    volatile bool abandoned = false;
    Property property = Property::Bounds;
    Line line;
};
Recovery g_recovery;

// Sends the call back to where CallAbandoning armed it, if the fault is an access to a watched
// region on that thread; false otherwise.
bool Abandon(EXCEPTION_POINTERS* pointers, uintptr_t address, const char* access) {
    const Region* region = RegionAt(address);
    if (region == nullptr || !g_recovery.armed.load() ||
        GetCurrentThreadId() != g_recovery.thread) {
        return false;
    }
    g_recovery.armed.store(false);
    g_recovery.line = Line();
    DescribeAccess(region, address, access, g_recovery.line);
    g_recovery.property = region->property;
    g_recovery.abandoned = true;
    *pointers->ContextRecord = g_recovery.context;
    return true;
}

LONG WINAPI OnException(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
        const char* access = record.ExceptionInformation[0] == 1 ? "write" : "read";
        if (Abandon(pointers, static_cast<uintptr_t>(record.ExceptionInformation[1]), access)) {
            return EXCEPTION_CONTINUE_EXECUTION;
        }
        ReportAccess(static_cast<uintptr_t>(record.ExceptionInformation[1]), access,
                     tool::ExceptionName(record.ExceptionCode).Terminated());
    }
    if (record.ExceptionCode == kGccException || record.ExceptionCode == kMsvcException) {
        const Property property = g_crashProperty.load();
        ReportCrash(property == Property::Returns ? Property::Exceptions : property,
                    "a C++ exception reached the host uncaught");
    }
    ReportCrash(g_crashProperty.load(), tool::ExceptionName(record.ExceptionCode).Terminated());
}

#else

const char* AccessOf(void* context) {
#if defined(__x86_64__)
    // Bit 1 of the page-fault error code is set for a write.
    const ucontext_t* ucontext = static_cast<const ucontext_t*>(context);
    return (ucontext->uc_mcontext.gregs[REG_ERR] & 2) != 0 ? "write" : "read";
#else
    (void)context;
    return "access";
#endif
}

void OnSignal(int signal, siginfo_t* info, void* context) {
    if (signal == SIGSEGV || signal == SIGBUS) {
        ReportAccess(reinterpret_cast<uintptr_t>(info->si_addr), AccessOf(context),
                     tool::SignalName(signal).Terminated());
    }
    ReportCrash(g_crashProperty.load(), tool::SignalName(signal).Terminated());
}

#endif

// Puts the probe's crash handlers back where the plug-in replaced them, saying what it took
// back; false when they are the probe's own.
bool TakeBack() {
#if defined(_WIN32)
    if (SetUnhandledExceptionFilter(OnException) == OnException) {
        return false;
    }
    g_takenBackWhat.Add("unhandled-exception filter");
#else
    const int signal = tool::ReplacedCrashSignal(OnSignal);
    if (signal == 0) {
        return false;
    }
    g_takenBackWhat.Add("handler of ");
    g_takenBackWhat.Add(tool::SignalName(signal).Terminated());
#endif
    g_takenBack.store(true);
#if !defined(_WIN32)
    tool::RestoreCrashSignals(OnSignal);
#endif
    return true;
}

// The watch: a call that keeps running with the handlers replaced has them taken back, and
// ends the probe with its next fault, or with the replacement when none comes.
[[noreturn]] void WatchCalls([[maybe_unused]] intptr_t mainThread) {
    uint64_t watched = 0;
    int looks = 0;
    for (;;) {
        std::this_thread::sleep_for(kLookEvery);
#if defined(_WIN32)
        // The process ends as it would have without the watch.
        if (int code = 0; tool::ThreadEnded(mainThread, code)) {
            tool::EndProcess(code);
        }
#endif
        const uint64_t begun = g_callsBegun.load();
        if (g_callsRunning.load() == 0 || begun != watched) {
            watched = begun;
            looks = 0;
            continue;
        }
        if (++looks < kLooksBeforeTakingBack || !TakeBack()) {
            continue;
        }
        std::this_thread::sleep_for(kLookEvery * kLooksForNextFault);
        Line line;
        AddReplacement(line);
        Finish(Property::HostState, line);
    }
}

}  // namespace

RunningCall::RunningCall() {
    g_callsBegun.fetch_add(1);
    g_callsRunning.fetch_add(1);
    t_inCall = true;
}

RunningCall::~RunningCall() {
    t_inCall = false;
    NoteCallReturned();
    g_callsRunning.fetch_sub(1);
}

void ReportHostLimit(standin::HostLimit limit) {
    if (limit == standin::HostLimit::Memory && NearMemoryLimit()) {
        ReportMemoryLimit("no memory left for another result array");
    }
    Line line;
    line.Add(kHostLimitReached);
    try {
        const std::string text = standin::LimitText(limit, kMostWatched);
        line.Add(": ");
        line.Add(text.c_str());
    } catch (const std::bad_alloc&) {
        // With no memory left for its words, the limit goes unnamed.
    }
    Finish(g_crashProperty.load(), line);
}

const char* WhyProbedNoFurther(const std::string& detail) {
    const auto starts = [&](const char* words) {
        return detail.compare(0, std::strlen(words), words) == 0;
    };
    if (starts(kHostLimitReached)) {
        return "a call reached the host's limit";
    }
    if (starts(kReplaced)) {
        return "a call took over the host's crash handlers";
    }
    if (starts(kByPluginThread)) {
        return "a thread of the plug-in's wrote into the host's memory after a call returned";
    }
    if (starts(kChannelLost)) {
        return "a call closed the probe's channel";
    }
    return nullptr;
}

Property RunningProperty() {
    return g_crashProperty.load();
}

#if defined(_WIN32)

// Not inlined, so that the context it captures is its own frame's, which outlives the call.
__attribute__((noinline)) bool CallAbandoning(void (*call)(void* data), void* data,
                                              Property& property, std::string& detail) {
    g_recovery.abandoned = false;
    g_recovery.thread = GetCurrentThreadId();
    RtlCaptureContext(&g_recovery.context);
    // Here again, with the registers as captured, when the call was abandoned.
    if (g_recovery.abandoned) {
        g_recovery.abandoned = false;
        property = g_recovery.property;
        detail.assign(g_recovery.line.text, g_recovery.line.length);
        return true;
    }
    // Disarmed however the call ends, an exception included.
    struct Armed {
        Armed() { g_recovery.armed.store(true); }
        ~Armed() { g_recovery.armed.store(false); }
    } armed;
    call(data);
    return false;
}

#else

bool CallAbandoning(void (*call)(void* data), void* data, Property&, std::string&) {
    call(data);
    return false;
}

#endif

void SetCrashProperty(Property crashProperty, const char* stage) {
    g_stage.store(stage);
    g_crashProperty.store(crashProperty);
}

void ReportRefusedCall(const char* what) {
    Line line;
    const char* stage = g_stage.load();
    line.Add(stage != nullptr ? stage : "the plug-in");
    line.Add(" tried to ");
    line.Add(what);
    Finish(g_crashProperty.load(), line);
}

void InstallFaultReports(Property crashProperty) {
    SetCrashProperty(crashProperty);
    std::set_terminate(OnTerminate);
#if defined(_WIN32)
    SetUnhandledExceptionFilter(OnException);
#else
    // A routine that overflows its stack is reported too.
    tool::HandleCrashSignals(OnSignal);
#endif
    // Detached: the probe's end ends it.
#if defined(_WIN32)
    std::thread(WatchCalls, tool::CallingThread()).detach();
#else
    std::thread(WatchCalls, intptr_t{0}).detach();
#endif
}

std::vector<WatchedMapping> WatchedMappings() {
    std::vector<WatchedMapping> mappings;
    for (const Region& region : g_regions) {
        if (region.state.load(std::memory_order_acquire) == kReady) {
            mappings.push_back({region.begin, region.end, region.name});
        }
    }
    return mappings;
}

WatchedRegion::WatchedRegion(const support::GuardedBuffer& buffer, Property property,
                             const char* name)
    : slot_(-1) {
    const int first = g_nextSlot.load(std::memory_order_relaxed);
    for (int n = 0; n < kSlots; ++n) {
        const int i = (first + n) % kSlots;
        int expected = kFree;
        if (g_regions[i].state.compare_exchange_strong(expected, kFilling)) {
            Region& region = g_regions[i];
            region.begin = reinterpret_cast<uintptr_t>(buffer.MappingBegin());
            region.end = reinterpret_cast<uintptr_t>(buffer.MappingEnd());
            region.dataBegin = reinterpret_cast<uintptr_t>(buffer.data());
            region.dataEnd = region.dataBegin + buffer.size();
            region.property = property;
            region.name = name;
            region.state.store(kReady, std::memory_order_release);
            slot_ = i;
            g_nextSlot.store((i + 1) % kSlots, std::memory_order_relaxed);
            return;
        }
    }
    ReportHostLimit(standin::HostLimit::Arrays);
}

WatchedRegion::~WatchedRegion() {
    g_regions[slot_].state.store(kFree, std::memory_order_release);
}

}  // namespace tessaryn::check
