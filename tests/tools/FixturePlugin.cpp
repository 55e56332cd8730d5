// Plug-ins of this interface that are wrong on purpose, for the command-line host's tests. One
// source, built several ways:
//   FIXTURE_TRIPWIRE          well-formed records, but every routine aborts: a test that feeds
//                             the host bad input passes only when the host refuses it first.
//   FIXTURE_MALFORMED_RECORD  a record length of 100, an entry with a null routine and one
//                             with a null name.
//   FIXTURE_MALFORMED_COUNT   a table count of 0.
//   FIXTURE_PARTIAL           exports neither SetSiteInterface nor GetFunctionTable.
//   FIXTURE_THROWS_INT        every routine throws an int, which no host can catch as a
//                             standard exception.
//   FIXTURE_INIT_THROWS       Init throws a standard exception.
//   FIXTURE_INIT_CRASHES      Init writes through a null pointer.
//   FIXTURE_ROUTINES_CRASH    each routine crashes its own way: ExampleMACD overflows its
//                             stack, ExampleMA runs an illegal instruction, ruxSpline aborts.
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "host/EntryPoints.h"
#include "host/PluginRecords.h"
#include "host/SiteInterface.h"

#if defined(FIXTURE_MALFORMED_RECORD)
constexpr int32_t kRecordLength = 100;
#else
constexpr int32_t kRecordLength = 152;
#endif

TESSARYN_EXPORT int32_t Init() {
#if defined(FIXTURE_INIT_THROWS)
    throw std::runtime_error("fixture refuses to start");
#elif defined(FIXTURE_INIT_CRASHES)
    // Volatile pointer and pointee, so that the compiler keeps the write.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
    return 1;
#else
    return 1;
#endif
}

TESSARYN_EXPORT int32_t Release() {
    return 1;
}

TESSARYN_EXPORT int32_t GetPluginInfo(PluginInfo* info) {
    std::memset(info, 0, sizeof *info);
    info->recordLength = kRecordLength;
    std::strcpy(info->name, "Fixture");
    std::strcpy(info->vendor, "Tests");
    return 1;
}

#if !defined(FIXTURE_PARTIAL)

namespace {

FormulaValue Abort(int32_t, const FormulaValue*) {
#if defined(FIXTURE_THROWS_INT)
    throw 7;
#else
    std::abort();
#endif
}

#if defined(FIXTURE_ROUTINES_CRASH)

// Recurses until the stack runs out: the volatile frame and the use of it after the call keep
// the compiler from making a loop of it.
int Deeper(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return depth < 0 ? 0 : Deeper(depth + 1) + frame[0];
}

FormulaValue OverflowStack(int32_t, const FormulaValue*) {
    return NumberValue(static_cast<float>(Deeper(0)));
}

FormulaValue IllegalInstruction(int32_t, const FormulaValue*) {
    __builtin_trap();
}

constexpr FormulaRoutine kMacdRoutine = OverflowStack;
constexpr FormulaRoutine kAverageRoutine = IllegalInstruction;
constexpr const char* kSplineName = "ruxSpline";
#elif defined(FIXTURE_MALFORMED_RECORD)
constexpr FormulaRoutine kMacdRoutine = Abort;
constexpr FormulaRoutine kAverageRoutine = nullptr;
constexpr const char* kSplineName = nullptr;
#else
constexpr FormulaRoutine kMacdRoutine = Abort;
constexpr FormulaRoutine kAverageRoutine = Abort;
constexpr const char* kSplineName = "ruxSpline";
#endif

#if defined(FIXTURE_MALFORMED_COUNT)
constexpr int32_t kCount = 0;
#else
constexpr int32_t kCount = 3;
#endif

FunctionEntry g_table[] = {
    {"ExampleMACD", kMacdRoutine, 0, 0, 0, 0, {}, nullptr},
    {"ExampleMA", kAverageRoutine, 1, 0, 1, 0, {}, nullptr},
    {kSplineName, Abort, 2, 0, 2, 0, {}, nullptr},
};

}  // namespace

TESSARYN_EXPORT int32_t SetSiteInterface(const SiteInterface*) {
    return 1;
}

TESSARYN_EXPORT int32_t GetFunctionTable(FunctionEntry** table) {
    *table = g_table;
    return kCount;
}

#endif
