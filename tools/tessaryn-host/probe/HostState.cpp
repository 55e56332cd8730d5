// The probe's read-back of the host's state: what a plug-in left changed after its code ran.
#include "probe/HostState.h"

#include <atomic>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include "probe/Channel.h"
#include "probe/FaultWatch.h"
#include "probe/ProbeReach.h"
#include "probe/Properties.h"
#include "standin/HostState.h"

// Where FloatEnvironment holds MXCSR and the x87 control word, not only the rounding mode.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define TESSARYN_X86 1
#endif

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tessaryn::check {

namespace {

std::string HexOf(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04x", value);
    return text;
}

const char* RoundingName(unsigned mode) {
    static const char* const kNames[] = {"to nearest", "downward", "upward", "toward zero"};
    return kNames[mode & 3];
}

// Each control that differs, said with its values. The exception flags are not compared: they
// are sticky status, set by any inexact result.
void CompareFloatingPoint(const standin::FloatEnvironment& kept,
                          const standin::FloatEnvironment& now, std::vector<std::string>& changes) {
#if defined(TESSARYN_X86)
    const unsigned differ = kept.controls ^ now.controls;
    if ((differ & standin::kMxcsrRounding) != 0) {
        changes.push_back(std::string("MXCSR's rounding changed from ") +
                          RoundingName(kept.controls >> 13) + " to " +
                          RoundingName(now.controls >> 13));
    }
    if ((differ & standin::kMxcsrFlushToZero) != 0) {
        changes.push_back(std::string("MXCSR's flush-to-zero was turned ") +
                          ((now.controls & standin::kMxcsrFlushToZero) != 0 ? "on" : "off"));
    }
    if ((differ & standin::kMxcsrDenormalsAreZero) != 0) {
        changes.push_back(std::string("MXCSR's denormals-are-zero was turned ") +
                          ((now.controls & standin::kMxcsrDenormalsAreZero) != 0 ? "on" : "off"));
    }
    if ((differ & standin::kMxcsrExceptionMasks) != 0) {
        changes.push_back("MXCSR's exception masks changed from " +
                          HexOf((kept.controls >> 7) & 0x3F) + " to " +
                          HexOf((now.controls >> 7) & 0x3F));
    }
    if (kept.x87Controls != now.x87Controls) {
        changes.push_back("the x87 control word changed from " + HexOf(kept.x87Controls) + " to " +
                          HexOf(now.x87Controls));
    }
#else
    if (kept.controls != now.controls) {
        changes.push_back("the rounding mode changed");
    }
#endif
}

// A descriptor or handle as far as a plug-in could replace or close it.
struct Descriptor {
    const char* name;
    bool open = false;
    uint64_t identity[3] = {};
};

// Descriptors() lists the channel after the three standard ones.
constexpr size_t kChannelDescriptor = 3;

#if defined(_WIN32)

// The handle and its flags. Not its file type: for a pipe that is a round trip to the wine
// server, which after every call would make most of the time a check takes under wine.
Descriptor Describe(const char* name, HANDLE handle) {
    Descriptor descriptor{name};
    DWORD flags = 0;
    descriptor.open = handle != nullptr && handle != INVALID_HANDLE_VALUE &&
                      GetHandleInformation(handle, &flags) != 0;
    descriptor.identity[0] = reinterpret_cast<uintptr_t>(handle);
    descriptor.identity[1] = flags;
    return descriptor;
}

// A handle that an earlier one is (standard output and error are one pipe in a probe) is asked
// about once.
std::vector<Descriptor> Descriptors() {
    const struct {
        const char* name;
        HANDLE handle;
    } handles[] = {{"standard input", GetStdHandle(STD_INPUT_HANDLE)},
                   {"standard output", GetStdHandle(STD_OUTPUT_HANDLE)},
                   {"standard error", GetStdHandle(STD_ERROR_HANDLE)},
                   {"the probe's channel", reinterpret_cast<HANDLE>(ChannelHandle())}};
    std::vector<Descriptor> descriptors;
    for (size_t k = 0; k < std::size(handles); ++k) {
        size_t same = 0;
        while (same < k && handles[same].handle != handles[k].handle) {
            ++same;
        }
        descriptors.push_back(same < k ? descriptors[same]
                                       : Describe(handles[k].name, handles[k].handle));
        descriptors.back().name = handles[k].name;
    }
    return descriptors;
}

// A page of the probe's own that no code may touch, and whether the probe's vectored handler,
// the first of all when the probe starts, saw the last fault there.
void* g_ownGuard = nullptr;
std::atomic<bool> g_ownFaultSeen{false};
bool g_libraryUnloaded = false;

LONG WINAPI OnOwnGuard(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    if (record.ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record.NumberParameters < 2 ||
        reinterpret_cast<void*>(record.ExceptionInformation[1]) != g_ownGuard) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    g_ownFaultSeen.store(true);
    DWORD old;
    VirtualProtect(g_ownGuard, 1, PAGE_READONLY, &old);
    return EXCEPTION_CONTINUE_EXECUTION;
}

// Faults once on the probe's own guard page: a vectored handler that the plug-in put before the
// probe's and that swallows faults (mends the page, skips the access) takes this one too.
bool OwnHandlerFirst() {
    if (g_libraryUnloaded) {
        return true;
    }
    if (g_ownGuard == nullptr) {
        g_ownGuard = VirtualAlloc(nullptr, 1, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
        AddVectoredExceptionHandler(1, OnOwnGuard);
    }
    g_ownFaultSeen.store(false);
    (void)*static_cast<volatile const char*>(g_ownGuard);
    DWORD old;
    VirtualProtect(g_ownGuard, 1, PAGE_NOACCESS, &old);
    return g_ownFaultSeen.load();
}

struct Signals {
    // Reading the filter means setting it: put straight back.
    LPTOP_LEVEL_EXCEPTION_FILTER filter = [] {
        const LPTOP_LEVEL_EXCEPTION_FILTER current = SetUnhandledExceptionFilter(nullptr);
        SetUnhandledExceptionFilter(current);
        return current;
    }();
    bool handlerFirst = OwnHandlerFirst();
};

void CompareSignals(const Signals& kept, const Signals& now, std::vector<std::string>& changes) {
    if (kept.filter != now.filter) {
        changes.push_back("the unhandled-exception filter was replaced");
    }
    if (kept.handlerFirst && !now.handlerFirst) {
        changes.push_back(
            "a vectored exception handler before the host's took a fault of the host's and did "
            "not pass it on");
    }
}

bool NoAccess(uintptr_t page) {
    MEMORY_BASIC_INFORMATION info{};
    return VirtualQuery(reinterpret_cast<const void*>(page), &info, sizeof info) != 0 &&
           (info.Protect & 0xFF) == PAGE_NOACCESS;
}

size_t PageSize() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}

#else

Descriptor Describe(const char* name, int fd) {
    Descriptor descriptor{name};
    struct stat status {};
    descriptor.open = fstat(fd, &status) == 0;
    descriptor.identity[0] = status.st_dev;
    descriptor.identity[1] = status.st_ino;
    descriptor.identity[2] = static_cast<uint64_t>(status.st_mode & S_IFMT) |
                             (static_cast<uint64_t>(fcntl(fd, F_GETFL) & O_ACCMODE) << 32);
    return descriptor;
}

std::vector<Descriptor> Descriptors() {
    return {Describe("standard input", 0), Describe("standard output", 1),
            Describe("standard error", 2),
            Describe("the probe's channel", static_cast<int>(ChannelHandle()))};
}

constexpr struct {
    int number;
    const char* name;
} kHostSignals[] = {{SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGILL, "SIGILL"},
                    {SIGFPE, "SIGFPE"},   {SIGABRT, "SIGABRT"}, {SIGINT, "SIGINT"},
                    {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"},   {SIGPIPE, "SIGPIPE"}};
constexpr size_t kSignalCount = sizeof kHostSignals / sizeof kHostSignals[0];

// A handler as far as it decides what a signal does.
struct Disposition {
    uintptr_t handler = 0;
    int flags = 0;
    std::vector<bool> mask;
};

std::vector<bool> Members(const sigset_t& set) {
    std::vector<bool> members;
    for (int signal = 1; signal < NSIG; ++signal) {
        members.push_back(sigismember(&set, signal) == 1);
    }
    return members;
}

struct Signals {
    Disposition dispositions[kSignalCount];
    std::vector<bool> blocked;
    stack_t alternate{};
    locale_t threadLocale = uselocale(static_cast<locale_t>(nullptr));

    Signals() {
        for (size_t k = 0; k < kSignalCount; ++k) {
            struct sigaction action {};
            sigaction(kHostSignals[k].number, nullptr, &action);
            dispositions[k].handler = (action.sa_flags & SA_SIGINFO) != 0
                                          ? reinterpret_cast<uintptr_t>(action.sa_sigaction)
                                          : reinterpret_cast<uintptr_t>(action.sa_handler);
            dispositions[k].flags = action.sa_flags;
            dispositions[k].mask = Members(action.sa_mask);
        }
        sigset_t set;
        pthread_sigmask(SIG_BLOCK, nullptr, &set);
        blocked = Members(set);
        sigaltstack(nullptr, &alternate);
    }
};

// The host signals (bit k for kHostSignals[k]) whose handling the trap saw changed since the
// last read-back (TrapHandlerChanges): a change put back before the read-back is named too.
std::atomic<unsigned> g_trapped{0};

void NoteHandlerChange(int signal) {
    for (size_t k = 0; k < kSignalCount; ++k) {
        if (kHostSignals[k].number == signal) {
            g_trapped.fetch_or(1u << k);
        }
    }
}

void CompareSignals(const Signals& kept, const Signals& now, std::vector<std::string>& changes) {
    const unsigned trapped = g_trapped.exchange(0);
    std::string replaced;
    std::string putBack;
    for (size_t k = 0; k < kSignalCount; ++k) {
        const Disposition& a = kept.dispositions[k];
        const Disposition& b = now.dispositions[k];
        const bool differs = a.handler != b.handler || a.flags != b.flags || a.mask != b.mask;
        if (differs || (trapped & (1u << k)) != 0) {
            std::string& list = differs ? replaced : putBack;
            list += (list.empty() ? "" : ", ") + std::string(kHostSignals[k].name);
        }
    }
    if (!replaced.empty()) {
        changes.push_back("the handling of " + replaced + " changed");
    }
    if (!putBack.empty()) {
        changes.push_back("the handling of " + putBack + " was changed and put back");
    }
    if (kept.blocked != now.blocked) {
        changes.push_back("the signal mask changed");
    }
    if (kept.alternate.ss_sp != now.alternate.ss_sp ||
        kept.alternate.ss_size != now.alternate.ss_size ||
        (kept.alternate.ss_flags & SS_DISABLE) != (now.alternate.ss_flags & SS_DISABLE)) {
        changes.push_back("the alternate signal stack changed");
    }
    if (kept.threadLocale != now.threadLocale) {
        changes.push_back("the calling thread's locale changed");
    }
}

// Mappings as the kernel lists them: start, end and whether any access is allowed.
struct Mapping {
    uintptr_t begin;
    uintptr_t end;
    bool accessible;
};

std::vector<Mapping> ReadMappings() {
    std::vector<Mapping> mappings;
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (maps == nullptr) {
        return mappings;
    }
    char line[4096];
    while (std::fgets(line, sizeof line, maps) != nullptr) {
        unsigned long begin = 0;
        unsigned long end = 0;
        char permissions[5] = {};
        if (std::sscanf(line, "%lx-%lx %4s", &begin, &end, permissions) == 3) {
            mappings.push_back({begin, end, std::strncmp(permissions, "---", 3) != 0});
        }
        // The rest of a line longer than the buffer is no new line.
        while (std::strchr(line, '\n') == nullptr && std::fgets(line, sizeof line, maps)) {
        }
    }
    std::fclose(maps);
    return mappings;
}

size_t PageSize() {
    return static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

#endif

struct State {
    standin::FloatEnvironment floatingPoint = standin::ReadFloatEnvironment();
    std::string locale = std::setlocale(LC_ALL, nullptr);
    Signals signals;
    std::vector<Descriptor> descriptors = Descriptors();
};

// The guard pages that can be accessed now, named.
void CompareGuards(std::vector<std::string>& changes) {
    const size_t page = PageSize();
#if !defined(_WIN32)
    const std::vector<Mapping> mappings = ReadMappings();
    const auto NoAccess = [&](uintptr_t address) {
        for (const Mapping& mapping : mappings) {
            if (address >= mapping.begin && address < mapping.end) {
                return !mapping.accessible;
            }
        }
        return false;
    };
#endif
    for (const WatchedMapping& watched : WatchedMappings()) {
        if (!NoAccess(watched.begin)) {
            changes.push_back(std::string("the no-access page before ") + watched.name +
                              " can be accessed");
        }
        if (!NoAccess(watched.end - page)) {
            changes.push_back(std::string("the no-access page after ") + watched.name +
                              " can be accessed");
        }
    }
}

std::optional<State> g_kept;
bool g_reported = false;

}  // namespace

void KeepHostState() {
    g_kept.emplace();
#if !defined(_WIN32)
    int signals[kSignalCount];
    for (size_t k = 0; k < kSignalCount; ++k) {
        signals[k] = kHostSignals[k].number;
    }
    // Where the kernel refuses the trap, as it refuses the probe's filter, the read-back alone
    // sees a change that is still there, and the check's notes say that the filter is missing.
    TrapHandlerChanges(signals, kSignalCount, NoteHandlerChange);
#endif
}

void LibraryUnloaded() {
#if defined(_WIN32)
    g_libraryUnloaded = true;
#endif
}

void KeepHostStateAgain() {
    standin::RestoreFloatEnvironment(g_kept->floatingPoint);
    g_kept.emplace();
}

std::string HostStateChange() {
    if (!g_kept) {
        return "";
    }
    const State now;
    std::vector<std::string> changes;
    CompareFloatingPoint(g_kept->floatingPoint, now.floatingPoint, changes);
    if (g_kept->locale != now.locale) {
        changes.push_back("the locale changed from " + g_kept->locale + " to " + now.locale);
    }
    CompareSignals(g_kept->signals, now.signals, changes);
    for (size_t k = 0; k < now.descriptors.size(); ++k) {
        const Descriptor& a = g_kept->descriptors[k];
        const Descriptor& b = now.descriptors[k];
        if (a.open != b.open || std::memcmp(a.identity, b.identity, sizeof a.identity) != 0) {
            // The change could not be reported on the channel itself.
            if (k == kChannelDescriptor) {
                EndForLostChannel();
            }
            changes.push_back(std::string(a.name) + (b.open ? " was replaced" : " was closed"));
        }
    }
    CompareGuards(changes);
    std::string joined;
    for (const std::string& change : changes) {
        joined += (joined.empty() ? "" : "; ") + change;
    }
    return joined;
}

void ReportHostState(const char* after, const std::string& change, const std::string& where,
                     support::GuardedBuffer::Placement placement) {
    if (change.empty()) {
        return;
    }
    standin::RestoreFloatEnvironment(g_kept->floatingPoint);
    if (g_reported) {
        return;
    }
    g_reported = true;
    Send({"fail", PropertyField(Property::HostState), where,
          placement == support::GuardedBuffer::Placement::StartAtGuard ? "start" : "end",
          std::string(after) + ": " + change});
}

void ReadBackHostState(const char* after) {
    ReportHostState(after, HostStateChange());
}

}  // namespace tessaryn::check
