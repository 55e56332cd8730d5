// Drives the formula routines through the plug-in's function table, as a host would, with
// arguments carved from the fuzz input. Any fault, sanitizer report or escaping exception is a
// finding; so is a broken promise to the host, reported by Finding below, and a moving average
// whose forced paths disagree with the routine.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "FuzzServices.h"
#include "GuardedFloats.h"
#include "HostNumbers.h"
#include "MovingAveragePathCheck.h"
#include "standin/CallScope.h"
#include "standin/Plugin.h"

namespace {

// Bar counts above this make the moving average's period-by-length work too slow to fuzz.
constexpr int32_t kMaxBars = 2048;
// The spline's work is linear: its bar counts reach the working arrays that DoubleArray takes
// zeroed from the system (128 KiB, 16,384 entries, and up).
constexpr int32_t kMaxSplineBars = 40000;

// The fuzzer's host cannot give a block larger than this (see __asan_default_options below). A
// point count of more than kRefusedBytes / 8 with an ArrayLength that allows it is legal, and
// ruxSpline must then report exhausted memory as the empty marker without reading a point.
constexpr size_t kRefusedBytes = size_t{1} << 30;
constexpr int32_t kSmallestRefusedCount = 1 << 28;
bool g_hostRefusesHugeBlocks = false;

const tessaryn::standin::Plugin* g_plugin = nullptr;

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

tessaryn::fuzzing::ServiceChoice ChooseServices(FuzzedDataProvider& input) {
    // Half the inputs get every service; the others lose those their low bits name.
    const uint8_t choice = input.ConsumeIntegral<uint8_t>();
    const bool partial = (choice & 0x80) != 0;
    return {!(partial && (choice & 1)), !(partial && (choice & 2)), !(partial && (choice & 4))};
}

// Only an n from 2 up to below 2^31 names points that ruxSpline may read (NaN fails both tests).
bool CanNameTwoPoints(float n) {
    return n >= 2.0f && n < 0x1p31f;
}

bool BeyondArrays(float n, int32_t barCount) {
    return n >= static_cast<float>(barCount) + 1.0f;
}

// A host that offers no ArrayLength passes only point counts that its arrays hold.
float KeptWithinArrays(float n, int32_t barCount, bool hostReportsLength) {
    if (!hostReportsLength && CanNameTwoPoints(n) && BeyondArrays(n, barCount)) {
        return static_cast<float>(barCount);
    }
    return n;
}

// ruxSpline reads its arrays only for a point count they hold; for any other n it returns the
// empty marker.
bool SplineMayRead(float n, int32_t barCount) {
    return CanNameTwoPoints(n) && !BeyondArrays(n, barCount);
}

void CheckReturnedRecord(const FormulaValue& result) {
    if (result.type == kNumberType) {
        return;
    }
    for (const FormulaValue& handed : tessaryn::fuzzing::HandedOut()) {
        if (std::memcmp(&handed, &result, sizeof result) == 0) {
            return;
        }
    }
    Finding("a routine returned an array record the host never handed out");
}

}  // namespace

// The allocation limit of the fuzzer's host, under AddressSanitizer: a larger block fails as it
// would on a host without the memory, instead of ending the run. Settings given in ASAN_OPTIONS
// take precedence.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=1024";
}

// Loads the plug-in once for the whole run, as a host keeps it loaded. Allocation failures are
// fuzzed only when the limit holds: without it the 1 GiB and larger working arrays could be had,
// and the routine would rightly read points the fuzzer's small arrays do not hold.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_plugin = new tessaryn::standin::Plugin(tessaryn::standin::DefaultPluginPath());
    // Volatile: a compiler may drop a malloc whose block is only freed, and take it as granted.
    void* volatile probe = std::malloc(kRefusedBytes + 1);
    g_hostRefusesHugeBlocks = probe == nullptr;
    std::free(probe);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const int32_t index = input.ConsumeIntegralInRange<int32_t>(0, g_plugin->TableCount() - 1);
    const FunctionEntry& entry = g_plugin->Table()[index];
    const bool isSpline = std::strcmp(entry.name, "ruxSpline") == 0;
    const tessaryn::fuzzing::ServiceChoice services = ChooseServices(input);
    const int32_t barCount =
        input.ConsumeIntegralInRange<int32_t>(-2, isSpline ? kMaxSplineBars : kMaxBars);
    // A host that reports arrays of far more bars than its allocator can serve working arrays
    // for; the arrays themselves stay small and unreadable.
    const bool hugeCount =
        isSpline && services.arrayLength && g_hostRefusesHugeBlocks && input.ConsumeBool();
    const int32_t reportedLength =
        hugeCount ? input.ConsumeIntegralInRange<int32_t>(kSmallestRefusedCount, INT32_MAX)
                  : barCount;

    std::vector<FormulaValue> args(entry.arrayArgCount + entry.numberArgCount);
    for (size_t i = entry.arrayArgCount; i < args.size(); ++i) {
        args[i] = NumberValue(tessaryn::fuzzing::HostNumber(input, barCount));
    }
    // Where ruxSpline must read nothing, its arrays forbid reads too.
    bool readable = true;
    if (isSpline) {
        float& n = args[entry.arrayArgCount].number;
        if (hugeCount) {
            n = static_cast<float>(
                input.ConsumeIntegralInRange<int32_t>(kSmallestRefusedCount, reportedLength));
        }
        n = KeptWithinArrays(n, barCount, services.arrayLength);
        readable = !hugeCount && SplineMayRead(n, barCount);
    }
    std::deque<tessaryn::fuzzing::GuardedFloats> arrays;
    for (size_t i = 0; i < entry.arrayArgCount; ++i) {
        tessaryn::fuzzing::GuardedFloats& array = arrays.emplace_back(barCount);
        tessaryn::fuzzing::FillHostArray(input, array.data(), array.size(), barCount);
        array.Seal(readable);
        args[i].type = tessaryn::standin::kArrayType;
        args[i].array = array.data();
    }

    tessaryn::fuzzing::BeginCall(reportedLength);
    const SiteInterface site = tessaryn::fuzzing::Services(services);
    g_plugin->Exports().SetSiteInterface(&site);
    const FormulaValue result = entry.routine(static_cast<int32_t>(args.size()), args.data());

    CheckReturnedRecord(result);
    if (isSpline && result.type != kNumberType) {
        Finding("ruxSpline returned no number");
    }
    if (isSpline && !readable && std::memcmp(&result.number, &EMPTY_VALUE, sizeof(float)) != 0) {
        Finding("ruxSpline gave a number for a point count it cannot use");
    }
    // The moving average's routine gave its array when the host offered both of its services.
    if (!isSpline && entry.arrayArgCount == 1 && result.type != kNumberType &&
        !tessaryn::fuzzing::MovingAveragePathsAgree(args[0].array, barCount, args[1].number,
                                                    result.array)) {
        Finding("a path of the moving average gave other bits than the routine");
    }
    return 0;
}
