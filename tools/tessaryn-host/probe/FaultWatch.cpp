// The regions a probe watches and the handlers that report a fault in them.
#include "probe/FaultWatch.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <thread>

#include "probe/Channel.h"
#include "probe/MemoryLimit.h"
#include "system/CrashNames.h"
#include "system/CrashSignals.h"
#include "system/EndProcess.h"
#include "text/FixedLine.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dirent.h>
#include <signal.h>
#include <sys/mman.h>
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
std::atomic<int64_t> g_lastReturn{0};

int64_t NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The kept ranges of returned result arrays, in a ring: a slot is ready once its range is
// filled in, and the oldest is reused when the ring is full.
constexpr int kKeptSlots = static_cast<int>(ReturnedArray::kMostKept);
constexpr int64_t kKeptFor = 1000;
struct Kept {
    std::atomic<int> state;
    uintptr_t begin;
    uintptr_t end;
    int64_t returnedAt;
    bool reserved;
};
Kept g_kept[kKeptSlots];
int g_nextKept = 0;
std::mutex g_keeping;

void ReleaseKept(Kept& kept) {
    kept.state.store(kFree, std::memory_order_release);
    if (kept.reserved) {
#if defined(_WIN32)
        VirtualFree(reinterpret_cast<void*>(kept.begin), 0, MEM_RELEASE);
#else
        munmap(reinterpret_cast<void*>(kept.begin), kept.end - kept.begin);
#endif
        kept.reserved = false;
    }
}

const Kept* KeptAt(uintptr_t address) {
    for (const Kept& kept : g_kept) {
        if (kept.state.load(std::memory_order_acquire) == kReady && address >= kept.begin &&
            address < kept.end) {
            return &kept;
        }
    }
    return nullptr;
}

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
constexpr const char* kByPluginThread = "a thread of the plug-in's, outside every call, made a ";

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
    const Kept* kept = region == nullptr ? KeptAt(address) : nullptr;
    if (kept != nullptr) {
        if (!t_inCall) {
            line.Add(kByPluginThread);
        }
        line.Add(access);
        line.Add(" at byte ");
        line.Add(static_cast<uint64_t>(address - kept->begin));
        line.Add(" of the mapping of a result array of an earlier call, ");
        line.Add(static_cast<uint64_t>(NowMilliseconds() - kept->returnedAt));
        line.Add(" ms after that call returned");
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
    g_lastReturn.store(NowMilliseconds());
    g_callsRunning.fetch_sub(1);
}

ReturnedArray::ReturnedArray(const char* begin, const char* end) {
    const std::lock_guard<std::mutex> held(g_keeping);
    const int64_t now = NowMilliseconds();
    // From the oldest on, those kept long enough go; then the one whose slot is wanted.
    for (int n = 0; n < kKeptSlots; ++n) {
        Kept& old = g_kept[(g_nextKept + n) % kKeptSlots];
        if (old.state.load(std::memory_order_relaxed) != kReady) {
            continue;
        }
        if (now - old.returnedAt < kKeptFor) {
            break;
        }
        ReleaseKept(old);
    }
    slot_ = g_nextKept;
    g_nextKept = (g_nextKept + 1) % kKeptSlots;
    Kept& kept = g_kept[slot_];
    if (kept.state.load(std::memory_order_relaxed) == kReady) {
        ReleaseKept(kept);
    }
    kept.begin = reinterpret_cast<uintptr_t>(begin);
    kept.end = reinterpret_cast<uintptr_t>(end);
    kept.returnedAt = now;
    kept.reserved = false;
    kept.state.store(kReady, std::memory_order_release);
}

void ReturnedArray::Reserve() {
    const std::lock_guard<std::mutex> held(g_keeping);
    Kept& kept = g_kept[slot_];
    if (kept.state.load(std::memory_order_relaxed) != kReady) {
        return;
    }
    void* const begin = reinterpret_cast<void*>(kept.begin);
    const size_t size = kept.end - kept.begin;
#if defined(_WIN32)
    kept.reserved = VirtualAlloc(begin, size, MEM_RESERVE, PAGE_NOACCESS) == begin;
#else
    void* const taken =
        mmap(begin, size, PROT_NONE,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    kept.reserved = taken == begin;
    if (taken != MAP_FAILED && taken != begin) {
        // A kernel older than MAP_FIXED_NOREPLACE takes the address as a hint only.
        munmap(taken, size);
    }
#endif
    if (!kept.reserved) {
        kept.state.store(kFree, std::memory_order_release);
    }
}

void AwaitPluginThreads() {
#if !defined(_WIN32)
    // The probe's own: the main thread and the watch.
    constexpr int kOwnThreads = 2;
    const auto threads = [] {
        int count = 0;
        if (DIR* tasks = opendir("/proc/self/task")) {
            while (const dirent* entry = readdir(tasks)) {
                count += entry->d_name[0] != '.' ? 1 : 0;
            }
            closedir(tasks);
        }
        return count;
    };
    const int64_t until = g_lastReturn.load() + 500;
    while (threads() > kOwnThreads && NowMilliseconds() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
#endif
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
