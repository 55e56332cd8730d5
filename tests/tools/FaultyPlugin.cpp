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
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "host/EntryPoints.h"
#include "host/PluginRecords.h"
#include "host/SiteInterface.h"

namespace {

#if defined(FAULT_KEEPS_POINTER)
const SiteInterface* g_site = nullptr;
#define SITE (*g_site)
#define SITE_GIVEN (g_site != nullptr)
#else
SiteInterface g_site;
#define SITE g_site
#define SITE_GIVEN true
#endif

FormulaValue Scaled(int32_t, const FormulaValue* args) {
    if (!SITE_GIVEN || SITE.NewArrayResult == nullptr || SITE.ArrayLength == nullptr) {
        return NumberValue(EMPTY_VALUE);
    }
    const FormulaValue result = SITE.NewArrayResult();
    const int32_t length = SITE.ArrayLength();
    const float* source = args[0].array;
    const float factor = args[1].number;
#if defined(FAULT_READS_PAST)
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
#else
    for (int32_t i = 0; i < length; ++i) {
        result.array[i] = source[i] * factor;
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

FormulaValue Half(int32_t, const FormulaValue* args) {
    const float number = args[0].number;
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

FunctionEntry g_table[] = {
    {"Scaled", Scaled, 1, 0, 1, 0, {}, nullptr},
    {"Half", Half, 0, 0, 1, 0, {}, nullptr},
};

}  // namespace

TESSARYN_EXPORT int32_t Init() {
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

TESSARYN_EXPORT int32_t GetFunctionTable(FunctionEntry** table) {
    *table = g_table;
    return 2;
}
