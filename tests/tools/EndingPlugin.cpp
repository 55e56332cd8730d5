// Plug-ins of this interface that end their host's process in ways a host cannot prevent, for
// the command-line host's tests. One source, built several ways:
//   ENDING_EXITS_IN_LOAD           the library's start-up code calls exit(0).
//   ENDING_EXITS_IN_CALL           ExampleMA calls exit(0).
//   ENDING_THREAD_CRASHES_IN_CALL  ExampleMA starts a thread that writes through a null
//                                  pointer, and waits for it.
//   ENDING_THREAD_FAULTS           Init starts a thread that writes through a null pointer a
//                                  second later, while no call runs.
//   ENDING_THREAD_ABORTS           the same, with abort(): the fault lies in the C library.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "host/EntryPoints.h"
#include "host/PluginRecords.h"
#include "host/SiteInterface.h"

namespace {

[[maybe_unused]] void WriteThroughNull() {
    // Volatile pointer and pointee, so that the compiler keeps the write.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

// Long enough for the tool to be waiting for its input, or writing its outputs, with no call
// running.
[[maybe_unused]] void Later(void (*crash)()) {
    std::thread([crash] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        crash();
    }).detach();
}

[[maybe_unused, noreturn]] void Abort() {
    std::abort();
}

#if defined(ENDING_EXITS_IN_LOAD)
// Runs while the library loads.
[[maybe_unused]] const bool g_exited = (std::exit(0), true);
#endif

FormulaValue Average(int32_t, const FormulaValue*) {
#if defined(ENDING_EXITS_IN_CALL)
    std::exit(0);
#elif defined(ENDING_THREAD_CRASHES_IN_CALL)
    std::thread(WriteThroughNull).join();
#endif
    return NumberValue(0.0f);
}

FunctionEntry g_table[] = {
    {"ExampleMA", Average, 1, 0, 1, 0, {}, nullptr},
};

}  // namespace

TESSARYN_EXPORT int32_t Init() {
#if defined(ENDING_THREAD_FAULTS)
    Later(WriteThroughNull);
#elif defined(ENDING_THREAD_ABORTS)
    Later(Abort);
#endif
    return 1;
}

TESSARYN_EXPORT int32_t Release() {
    return 1;
}

TESSARYN_EXPORT int32_t GetPluginInfo(PluginInfo* info) {
    std::memset(info, 0, sizeof *info);
    info->recordLength = 152;
    std::strcpy(info->name, "Ending");
    std::strcpy(info->vendor, "Tests");
    return 1;
}

TESSARYN_EXPORT int32_t SetSiteInterface(const SiteInterface*) {
    return 1;
}

TESSARYN_EXPORT int32_t GetFunctionTable(FunctionEntry** table) {
    *table = g_table;
    return 1;
}
