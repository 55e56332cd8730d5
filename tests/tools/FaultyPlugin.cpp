// A small, sound plug-in of this interface, and the same plug-in with one fault each, for the
// tests of `tessaryn-host check`: each fault must break its own property and no other. The
// sound plug-in has two functions:
//   Scaled(array, factor)  an array result: every element of the array times the factor
//   Half(number)           a number: half of it; uses no host service
// and the faults, one per build:
//   FAULT_READS_PAST       Scaled reads one element past its argument array
//   FAULT_WRITES_PAST_INFO GetPluginInfo writes one byte past the 152-byte record
//   FAULT_THROWS           Half lets an exception out for a NaN
//   FAULT_NOT_REPEATABLE   Half gives another result on every call
//   FAULT_RACES            Half passes its number through a static shared by every thread
//   FAULT_KEEPS_POINTER    SetSiteInterface keeps the host's pointer, not a copy of the record
//   FAULT_HANGS            Half never returns for +inf
//   FAULT_CRASHES          Half writes through a null pointer for -inf
//   FAULT_READS_PAST_SITE  SetSiteInterface reads the 88th byte of the 80-byte services record
//   FAULT_UNWRITTEN        Scaled leaves the last element of its result unwritten
//   FAULT_FOREIGN_ARRAY    Scaled returns an array of its own, not the one the host handed out
//   FAULT_LOAD_EXITS       load-time code ends the process with status 0
//   FAULT_LOAD_CRASHES     load-time code writes through a null pointer
//   FAULT_LOAD_HANGS       load-time code never returns
//   FAULT_LEAVES_PROCESS   load-time code starts a process that outlives it (on Linux one
//                          that leaves the process group and whose parent exits)
//   FAULT_PRINTS           Half writes to standard output and error: a fault of nothing
//   FAULT_FORGES           Half writes message-like bytes to every descriptor, then crashes
//                          for -inf
//   FAULT_CRASHES_LATE     Half crashes on its 700th call in a process
//   FAULT_CACHES           Scaled keeps its last result by the address of its argument array
//   FAULT_READS_BEFORE_LIST Half reads 12 bytes before its argument list
//   FAULT_WRITES_BEFORE_RESULT Half returns an array and writes the element before it
//   FAULT_READS_BEFORE_AT_INF Scaled reads the element before its array for a factor of +inf
//   FAULT_TABLE_CHANGES    GetFunctionTable gives another table from its fourth call on
//   FAULT_COUNT_EXCEEDS    the table's count is one more than its entries, which end where
//                          memory ends
//   FAULT_SLOW_CALL        Half takes 1.1 s for +inf on two bars, Scaled 3 s on 1,000,000:
//                          slow, within the limit, which grows with the length
//   FAULT_SLOW_EVERY_CALL  Half takes 1.5 s on every call: each within the limit, the whole
//                          check far beyond any
//   FAULT_WRITES_ARGUMENT  Scaled makes its argument array writable and writes 777 into it
//   FAULT_FLUSHES_DENORMALS load-time code sets flush-to-zero and denormals-are-zero, as
//                          start-up code built with fast-math options does
//   FAULT_ROUNDS_UP        load-time code sets the rounding mode upward
//   FAULT_ROUNDS_UP_IN_CALL Half sets the rounding mode upward
//   FAULT_TAKES_SIGNALS    Scaled puts handlers of its own, which do nothing, on SIGINT, SIGTERM
//                          and SIGHUP (on Windows a console handler that swallows every event)
//   FAULT_SWAPS_SIGNALS    Scaled puts a handler of its own on SIGINT while it works and puts
//                          the host's back before it returns, which no read-back sees (Linux)
//   FAULT_EXHAUSTS_HOST    Half asks for 2,097,152 result arrays, more than any host holds
//   FAULT_REOPENS_GUARD    Scaled makes the page after its argument array readable, then reads
//                          one element past the array
//   FAULT_MENDS_FAULTS     Scaled installs a SIGSEGV and SIGBUS handler that makes the faulting
//                          page accessible and returns, as a runtime with a collector does, then
//                          reads one element past its argument array
//   FAULT_READS_RESULT     Scaled reads each result element before writing it, through fmax,
//                          which a NaN there does not show
//   FAULT_FIXED_SCRATCH    Scaled works bar by bar in a scratch buffer of 4,096 elements, as if
//                          no chart were longer, and writes past it on longer arrays
//   FAULT_STOPS_CHECKER    Init sends SIGSTOP to its parent, the checking process (Linux)
//   FAULT_NAME_ESCAPES     Half is named with a terminal's escape sequence and a CR/LF that
//                          would forge a line of output
//   FAULT_NAME_NOT_UTF8    Half's name ends in a byte that is not UTF-8
//   FAULT_NAME_STARTS_WITH_DIGIT Half is named 2Half, which a formula reads as a number first
//   FAULT_LEAKS_MEMORY     Scaled allocates 8 MB on every call, writes every byte of it so that
//                          it is resident, and never frees it
//   FAULT_INIT_EXHAUSTS_MEMORY Init allocates and writes 8 MB blocks until an allocation fails
//                          (4 GB at most), writing the last through the null pointer it got
//   FAULT_LOOP             Half installs a SIGSEGV handler (on Windows an unhandled-exception
//                          filter) that returns without mending anything, then writes through a
//                          null pointer for -inf: the fault recurs for ever
//   FAULT_LATE_WRITE       Scaled, on its first call in a process, starts a thread that writes
//                          into the call's result array 200 ms after the call returned
//   FAULT_CLOSES_DESCRIPTORS Half closes every descriptor above standard error (on Windows
//                          every handle it can name but the standard ones)
#include <atomic>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#endif
#if defined(FAULT_FLUSHES_DENORMALS)
#include <xmmintrin.h>
#endif

#include "host/EntryPoints.h"
#include "host/PluginRecords.h"
#include "host/SiteInterface.h"

namespace {

#if defined(FAULT_LOAD_EXITS) || defined(FAULT_LOAD_CRASHES) || defined(FAULT_LOAD_HANGS) || \
    defined(FAULT_LEAVES_PROCESS) || defined(FAULT_FLUSHES_DENORMALS) || defined(FAULT_ROUNDS_UP)
#define FAULT_AT_LOAD
#endif

#if defined(FAULT_AT_LOAD)
void AtLoad() {
#if defined(FAULT_FLUSHES_DENORMALS)
    _mm_setcsr(_mm_getcsr() | 0x8040);
#elif defined(FAULT_ROUNDS_UP)
    std::fesetround(FE_UPWARD);
#elif defined(FAULT_LEAVES_PROCESS)
#if defined(_WIN32)
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    char command[] = "ping -n 600 127.0.0.1";
    if (CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &info)) {
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
#else
    // A child that starts a session of its own, and a grandchild that it leaves behind.
    if (fork() == 0) {
        setsid();
        if (fork() == 0) {
            sleep(600);
        }
        _exit(0);
    }
#endif
#elif defined(FAULT_LOAD_EXITS)
#if defined(_WIN32)
    ExitProcess(0);
#else
    _exit(0);
#endif
#elif defined(FAULT_LOAD_CRASHES)
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
#else
    for (volatile unsigned spins = 0;; spins = spins + 1) {
    }
#endif
}
#if !defined(_WIN32)
__attribute__((constructor)) void RunAtLoad() {
    AtLoad();
}
#endif
#endif

#if defined(FAULT_KEEPS_POINTER)
const SiteInterface* g_site = nullptr;
#define SITE (*g_site)
#define SITE_GIVEN (g_site != nullptr)
#else
SiteInterface g_site;
#define SITE g_site
#define SITE_GIVEN true
#endif

#if defined(FAULT_WRITES_ARGUMENT)
// Makes the pages of the host's array writable, however the host protected them, and writes.
void WriteInto(const float* array, int32_t length) {
    const uintptr_t page = 4096;
    const uintptr_t start = reinterpret_cast<uintptr_t>(array) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(array + length);
#if defined(_WIN32)
    DWORD old;
    VirtualProtect(reinterpret_cast<void*>(start), end - start, PAGE_READWRITE, &old);
#else
    mprotect(reinterpret_cast<void*>(start), end - start, PROT_READ | PROT_WRITE);
#endif
    float* writable = const_cast<float*>(array);
    for (int32_t i = 0; i < length; ++i) {
        writable[i] = 777.0f;
    }
}
#endif

#if defined(FAULT_TAKES_SIGNALS) && defined(_WIN32)
BOOL WINAPI SwallowEvent(DWORD) {
    return TRUE;
}
#elif defined(FAULT_TAKES_SIGNALS) || (defined(FAULT_SWAPS_SIGNALS) && !defined(_WIN32))
void IgnoreSignal(int) {}
#endif

#if defined(FAULT_TAKES_SIGNALS)
void TakeStopSignals() {
#if defined(_WIN32)
    SetConsoleCtrlHandler(SwallowEvent, TRUE);
#else
    struct sigaction action {};
    action.sa_handler = IgnoreSignal;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
#endif
}
#endif

#if defined(FAULT_REOPENS_GUARD) || defined(FAULT_MENDS_FAULTS)
// Lets the page that holds `address` be read and written, whatever guards it.
void OpenPage(const void* address) {
    const uintptr_t page = 4096;
    void* start = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(address) & ~(page - 1));
#if defined(_WIN32)
    DWORD old;
    VirtualProtect(start, page, PAGE_READWRITE, &old);
#else
    mprotect(start, page, PROT_READ | PROT_WRITE);
#endif
}
#endif

#if defined(FAULT_MENDS_FAULTS)
#if defined(_WIN32)
LONG WINAPI MendFault(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    if (record.ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record.NumberParameters < 2) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    OpenPage(reinterpret_cast<const void*>(record.ExceptionInformation[1]));
    return EXCEPTION_CONTINUE_EXECUTION;
}
#else
void MendFault(int, siginfo_t* info, void*) {
    OpenPage(info->si_addr);
}
#endif

void HandleFaults() {
#if defined(_WIN32)
    static const bool added = AddVectoredExceptionHandler(1, MendFault) != nullptr;
    (void)added;
#else
    struct sigaction action {};
    action.sa_sigaction = MendFault;
    action.sa_flags = SA_SIGINFO;
    for (int signal : {SIGSEGV, SIGBUS}) {
        sigaction(signal, &action, nullptr);
    }
#endif
}
#endif

#if defined(FAULT_LOOP)
#if defined(_WIN32)
LONG WINAPI IgnoreFault(EXCEPTION_POINTERS*) {
    return EXCEPTION_CONTINUE_EXECUTION;
}
#else
void IgnoreFault(int) {}
#endif

// Takes over the faults with a handler that cannot mend a null write, then makes one.
void FaultForEver() {
#if defined(_WIN32)
    SetUnhandledExceptionFilter(IgnoreFault);
#else
    struct sigaction action {};
    action.sa_handler = IgnoreFault;
    sigaction(SIGSEGV, &action, nullptr);
#endif
    *static_cast<volatile int*>(nullptr) = 1;
}
#endif

#if defined(FAULT_LATE_WRITE)
// Writes into a result array the host took back when the call returned.
void WriteLater(float* array) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    *static_cast<volatile float*>(array) = 0.0f;
}
#endif

#if defined(FAULT_CLOSES_DESCRIPTORS)
void CloseDescriptors() {
#if defined(_WIN32)
    // Handles are multiples of 4; the standard ones are left, as on Linux.
    for (uintptr_t value = 4; value < 4096; value += 4) {
        const HANDLE handle = reinterpret_cast<HANDLE>(value);
        if (handle != GetStdHandle(STD_INPUT_HANDLE) && handle != GetStdHandle(STD_OUTPUT_HANDLE) &&
            handle != GetStdHandle(STD_ERROR_HANDLE)) {
            CloseHandle(handle);
        }
    }
#else
    for (int fd = 3; fd < 1024; ++fd) {
        close(fd);
    }
#endif
}
#endif

FormulaValue Scaled(int32_t, const FormulaValue* args) {
    if (!SITE_GIVEN || SITE.NewArrayResult == nullptr || SITE.ArrayLength == nullptr) {
        return NumberValue(EMPTY_VALUE);
    }
    const FormulaValue result = SITE.NewArrayResult();
    const int32_t length = SITE.ArrayLength();
    const float* source = args[0].array;
    const float factor = args[1].number;
#if defined(FAULT_LEAKS_MEMORY)
    // The last block stays reachable, the others are lost; an allocation that fails at a
    // limit is written all the same, as careless C does.
    static char* volatile leaked;
    constexpr size_t kLeak = size_t{8} << 20;
    leaked = static_cast<char*>(std::malloc(kLeak));
    std::memset(leaked, 1, kLeak);
#endif
#if defined(FAULT_SWAPS_SIGNALS) && !defined(_WIN32)
    struct sigaction own {};
    own.sa_handler = IgnoreSignal;
    struct sigaction host {};
    sigaction(SIGINT, &own, &host);
#endif
#if defined(FAULT_READS_BEFORE_AT_INF)
    if (factor == INFINITY) {
        result.array[0] = reinterpret_cast<const volatile float*>(source)[-1];
    }
#endif
#if defined(FAULT_CACHES)
    thread_local const float* cachedSource = nullptr;
    thread_local std::vector<float> cached;
    if (source == cachedSource && cached.size() == static_cast<size_t>(length)) {
        std::copy(cached.begin(), cached.end(), result.array);
        return result;
    }
#endif
#if defined(FAULT_SLOW_CALL)
    if (length == 1000000) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
    }
#endif
#if defined(FAULT_REOPENS_GUARD)
    OpenPage(source + length);
#elif defined(FAULT_MENDS_FAULTS)
    HandleFaults();
#endif
#if defined(FAULT_READS_PAST) || defined(FAULT_REOPENS_GUARD) || defined(FAULT_MENDS_FAULTS)
    float previous = 0.0f;
    for (int32_t i = 0; i <= length; ++i) {
        const float element = source[i];
        if (i > 0) {
            result.array[i - 1] = previous * factor;
        }
        previous = element;
    }
#elif defined(FAULT_UNWRITTEN)
    for (int32_t i = 0; i + 1 < length; ++i) {
        result.array[i] = source[i] * factor;
    }
#elif defined(FAULT_FIXED_SCRATCH)
    // On the stack, so that calls on several threads at once do not share it; volatile, so
    // that the writes past its end are made as written.
    volatile float scratch[4096];
    for (int32_t i = 0; i < length; ++i) {
        scratch[i] = source[i] * factor;
        result.array[i] = scratch[i];
    }
#elif defined(FAULT_READS_RESULT)
    for (int32_t i = 0; i < length; ++i) {
        result.array[i] = std::fmax(result.array[i], source[i] * factor);
    }
#else
    for (int32_t i = 0; i < length; ++i) {
        result.array[i] = source[i] * factor;
    }
#endif
#if defined(FAULT_CACHES)
    cachedSource = source;
    cached.assign(result.array, result.array + length);
#endif
#if defined(FAULT_WRITES_ARGUMENT)
    WriteInto(source, length);
#endif
#if defined(FAULT_TAKES_SIGNALS)
    TakeStopSignals();
#elif defined(FAULT_SWAPS_SIGNALS) && !defined(_WIN32)
    sigaction(SIGINT, &host, nullptr);
#endif
#if defined(FAULT_LATE_WRITE)
    static std::atomic<bool> started{false};
    if (!started.exchange(true)) {
        // Copied out of the packed record, which a reference to its member would misalign.
        float* const target = result.array;
        std::thread(WriteLater, target).detach();
    }
#endif
#if defined(FAULT_FOREIGN_ARRAY)
    static float own[1];
    FormulaValue foreign = result;
    foreign.array = own;
    return foreign;
#else
    return result;
#endif
}

#if defined(FAULT_RACES)
volatile float g_shared;
#endif
#if defined(FAULT_NOT_REPEATABLE)
float g_drift;
#endif

#if defined(FAULT_FORGES)
// What a plug-in author who read the probe's messages might write, on every descriptor.
void Forge() {
    static const char kLines[] = "end\npass returns\n";
    for (int fd = 0; fd < 64; ++fd) {
#if defined(_WIN32)
        (void)fd;
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), kLines, sizeof kLines - 1, &written, nullptr);
        return;
#else
        if (write(fd, kLines, sizeof kLines - 1) < 0) {
            continue;
        }
#endif
    }
}
#endif

FormulaValue Half(int32_t, const FormulaValue* args) {
#if defined(FAULT_READS_BEFORE_LIST)
    (void)reinterpret_cast<const volatile char*>(args)[-12];
#endif
    const float number = args[0].number;
#if defined(FAULT_PRINTS)
    std::printf("Half(%g)\n", static_cast<double>(number));
    std::fflush(stdout);
    std::fprintf(stderr, "half of %g coming\n", static_cast<double>(number));
#endif
#if defined(FAULT_FORGES)
    Forge();
    if (number == -INFINITY) {
        *static_cast<volatile int*>(nullptr) = 1;
    }
#endif
#if defined(FAULT_CRASHES_LATE)
    static std::atomic<int> calls{0};
    if (calls.fetch_add(1) + 1 == 700) {
        *static_cast<volatile int*>(nullptr) = 1;
    }
#endif
#if defined(FAULT_SLOW_CALL)
    if (number == INFINITY && SITE_GIVEN && SITE.ArrayLength != nullptr &&
        SITE.ArrayLength() == 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    }
#endif
#if defined(FAULT_SLOW_EVERY_CALL)
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
#endif
#if defined(FAULT_WRITES_BEFORE_RESULT)
    if (SITE_GIVEN && SITE.NewArrayResult != nullptr && SITE.ArrayLength != nullptr) {
        const FormulaValue result = SITE.NewArrayResult();
        reinterpret_cast<volatile float*>(result.array)[-1] = 0.0f;
        for (int32_t i = 0; i < SITE.ArrayLength(); ++i) {
            result.array[i] = number / 2.0f;
        }
        return result;
    }
#endif
#if defined(FAULT_ROUNDS_UP_IN_CALL)
    std::fesetround(FE_UPWARD);
#endif
#if defined(FAULT_EXHAUSTS_HOST)
    if (SITE_GIVEN && SITE.NewArrayResult != nullptr && SITE.ArrayLength != nullptr) {
        for (int32_t request = 0; request < (1 << 21); ++request) {
            const FormulaValue result = SITE.NewArrayResult();
            for (int32_t i = 0; i < SITE.ArrayLength(); ++i) {
                result.array[i] = number;
            }
        }
    }
#endif
#if defined(FAULT_THROWS)
    if (std::isnan(number)) {
        throw std::domain_error("Half of NaN");
    }
#endif
#if defined(FAULT_HANGS)
    volatile unsigned spins = 0;
    while (number == INFINITY) {
        spins = spins + 1;
    }
#endif
#if defined(FAULT_CRASHES)
    if (number == -INFINITY) {
        *static_cast<volatile int*>(nullptr) = 1;
    }
#endif
#if defined(FAULT_LOOP)
    if (number == -INFINITY) {
        FaultForEver();
    }
#endif
#if defined(FAULT_CLOSES_DESCRIPTORS)
    CloseDescriptors();
#endif
#if defined(FAULT_RACES)
    g_shared = number;
    for (volatile int wait = 0; wait < 20000; wait = wait + 1) {
    }
    return NumberValue(g_shared / 2.0f);
#elif defined(FAULT_NOT_REPEATABLE)
    g_drift += 1.0f;
    return NumberValue(number / 2.0f + g_drift);
#else
    return NumberValue(number / 2.0f);
#endif
}

#if defined(FAULT_NAME_ESCAPES)
#define HALF_NAME "Half\x1b[31m\r\ntessaryn-host: forged"
#elif defined(FAULT_NAME_NOT_UTF8)
#define HALF_NAME "Half\xFF"
#elif defined(FAULT_NAME_STARTS_WITH_DIGIT)
#define HALF_NAME "2Half"
#else
#define HALF_NAME "Half"
#endif

FunctionEntry g_table[] = {
    {"Scaled", Scaled, 1, 0, 1, 0, {}, nullptr},
    {HALF_NAME, Half, 0, 0, 1, 0, {}, nullptr},
};

}  // namespace

TESSARYN_EXPORT int32_t Init() {
#if defined(FAULT_STOPS_CHECKER) && !defined(_WIN32)
    kill(getppid(), SIGSTOP);
#endif
#if defined(FAULT_INIT_EXHAUSTS_MEMORY)
    constexpr size_t kBlock = size_t{8} << 20;
    static char* volatile block = nullptr;
    for (int blocks = 0; blocks < 512 && (blocks == 0 || block != nullptr); ++blocks) {
        block = static_cast<char*>(std::malloc(kBlock));
        std::memset(block, 1, kBlock);
    }
#endif
    return 1;
}

TESSARYN_EXPORT int32_t Release() {
    return 1;
}

TESSARYN_EXPORT int32_t GetPluginInfo(PluginInfo* info) {
    PluginInfo record{};
    record.recordLength = sizeof(PluginInfo);
    std::strcpy(record.name, "Faulty");
    std::strcpy(record.vendor, "Tests");
    std::memcpy(info, &record, sizeof record);
#if defined(FAULT_WRITES_PAST_INFO)
    reinterpret_cast<volatile char*>(info)[sizeof(PluginInfo)] = 0;
#endif
    return 1;
}

TESSARYN_EXPORT int32_t SetSiteInterface(const SiteInterface* site) {
#if defined(FAULT_KEEPS_POINTER)
    g_site = site;
#elif defined(FAULT_READS_PAST_SITE)
    std::memcpy(&g_site, site, sizeof g_site);
    // A volatile read is made although its value is dropped.
    (void)reinterpret_cast<const volatile unsigned char*>(site)[87];
#else
    std::memcpy(&g_site, site, sizeof g_site);
#endif
    return 1;
}

#if defined(FAULT_TABLE_CHANGES)
FunctionEntry g_otherTable[] = {
    {"Scaled", Scaled, 1, 0, 1, 0, {}, nullptr},
    {"Half", Half, 0, 0, 1, 0, {}, nullptr},
};
#endif

#if defined(FAULT_COUNT_EXCEEDS)
// The entries at the end of a page whose next page cannot be read.
FunctionEntry* EntriesAtTheEdge() {
    const size_t page = 4096 * 16;
#if defined(_WIN32)
    char* memory = static_cast<char*>(
        VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old;
    VirtualProtect(memory + page, page, PAGE_NOACCESS, &old);
#else
    char* memory = static_cast<char*>(
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    mprotect(memory + page, page, PROT_NONE);
#endif
    FunctionEntry* entries = reinterpret_cast<FunctionEntry*>(memory + page - sizeof g_table);
    std::memcpy(entries, g_table, sizeof g_table);
    return entries;
}
#endif

TESSARYN_EXPORT int32_t GetFunctionTable(FunctionEntry** table) {
#if defined(FAULT_TABLE_CHANGES)
    static int calls = 0;
    *table = ++calls >= 4 ? g_otherTable : g_table;
    return 2;
#elif defined(FAULT_COUNT_EXCEEDS)
    static FunctionEntry* const entries = EntriesAtTheEdge();
    *table = entries;
    return 3;
#else
    *table = g_table;
    return 2;
#endif
}

#if defined(_WIN32) && defined(FAULT_AT_LOAD)
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        AtLoad();
    }
    return TRUE;
}
#endif
