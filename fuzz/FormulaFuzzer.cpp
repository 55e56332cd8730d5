// Drives the formula routines through the plug-in's function table, as a host would, with
// arguments carved from the fuzz input. Any fault, sanitizer report or escaping exception is a
// finding; so is a broken promise to the host, reported by Finding below.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "FuzzServices.h"
#include "GuardedFloats.h"
#include "HostNumbers.h"
#include "standin/CallScope.h"
#include "standin/Plugin.h"

namespace {

// Bar counts above this make the moving average's period-by-length work too slow to fuzz.
constexpr int32_t kMaxBars = 2048;

const standin::Plugin* g_plugin = nullptr;

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

fuzzing::ServiceChoice ChooseServices(FuzzedDataProvider& input) {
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
    for (const FormulaValue& handed : fuzzing::HandedOut()) {
        if (std::memcmp(&handed, &result, sizeof result) == 0) {
            return;
        }
    }
    Finding("a routine returned an array record the host never handed out");
}

}  // namespace

// Loads the plug-in once for the whole run, as a host keeps it loaded.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_plugin = new standin::Plugin(standin::DefaultPluginPath());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const int32_t index = input.ConsumeIntegralInRange<int32_t>(0, g_plugin->TableCount() - 1);
    const FunctionEntry& entry = g_plugin->Table()[index];
    const bool isSpline = std::strcmp(entry.name, "ruxSpline") == 0;
    const fuzzing::ServiceChoice services = ChooseServices(input);
    const int32_t barCount = input.ConsumeIntegralInRange<int32_t>(-2, kMaxBars);

    std::vector<FormulaValue> args(entry.arrayArgCount + entry.numberArgCount);
    for (size_t i = entry.arrayArgCount; i < args.size(); ++i) {
        args[i] = NumberValue(fuzzing::HostNumber(input, barCount));
    }
    // Where ruxSpline must read nothing, its arrays forbid reads too.
    bool readable = true;
    if (isSpline) {
        float& n = args[entry.arrayArgCount].number;
        n = KeptWithinArrays(n, barCount, services.arrayLength);
        readable = SplineMayRead(n, barCount);
    }
    std::deque<fuzzing::GuardedFloats> arrays;
    for (size_t i = 0; i < entry.arrayArgCount; ++i) {
        fuzzing::GuardedFloats& array = arrays.emplace_back(barCount);
        fuzzing::FillHostArray(input, array.data(), array.size(), barCount);
        array.Seal(readable);
        args[i].type = standin::kArrayType;
        args[i].array = array.data();
    }

    fuzzing::BeginCall(barCount);
    const SiteInterface site = fuzzing::Services(services);
    g_plugin->Exports().SetSiteInterface(&site);
    const FormulaValue result = entry.routine(static_cast<int32_t>(args.size()), args.data());

    CheckReturnedRecord(result);
    if (isSpline && result.type != kNumberType) {
        Finding("ruxSpline returned no number");
    }
    if (isSpline && !readable && std::memcmp(&result.number, &EMPTY_VALUE, sizeof(float)) != 0) {
        Finding("ruxSpline gave a number for a point count it cannot use");
    }
    return 0;
}
