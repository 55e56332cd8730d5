// A minimal plug-in in C to start from: two formula functions, one on an array and one on a
// number, and the five entry points that hand them to the host.
#include <string.h>

#include "host/EntryPoints.h"

// The host's services, copied: its record need not outlive SetSiteInterface.
static SiteInterface site;

// Twice(close): each bar's value doubled; a bar with no value stays empty. The result is an
// array the host hands out, filled in full and returned as it came. Without the services (the
// host may call before SetSiteInterface) there is no array to give, so the answer is empty.
static FormulaValue Twice(int32_t argCount, const FormulaValue* args) {
    (void)argCount;
    if (site.NewArrayResult == NULL || site.ArrayLength == NULL) {
        return NumberValue(EMPTY_VALUE);
    }
    const float* values = args[0].array;
    FormulaValue result = site.NewArrayResult();
    const int32_t length = site.ArrayLength();
    for (int32_t bar = 0; bar < length; ++bar) {
        result.array[bar] = values[bar] == EMPTY_VALUE ? EMPTY_VALUE : 2 * values[bar];
    }
    return result;
}

// Half(x): half of a number.
static FormulaValue Half(int32_t argCount, const FormulaValue* args) {
    (void)argCount;
    return NumberValue(args[0].number / 2);
}

// The host reads the table as long as the library is loaded; array arguments come first.
static FunctionEntry functions[] = {
    {.name = "Twice", .routine = Twice, .arrayArgCount = 1, .numberArgCount = 0},
    {.name = "Half", .routine = Half, .arrayArgCount = 0, .numberArgCount = 1},
};

// Declared with the interface's types, so that a definition that differs fails to compile.
TESSARYN_EXPORT InitFunction Init;
TESSARYN_EXPORT ReleaseFunction Release;
TESSARYN_EXPORT GetPluginInfoFunction GetPluginInfo;
TESSARYN_EXPORT SetSiteInterfaceFunction SetSiteInterface;
TESSARYN_EXPORT GetFunctionTableFunction GetFunctionTable;

TESSARYN_EXPORT int32_t Init(void) {
    return 1;
}

TESSARYN_EXPORT int32_t Release(void) {
    return 1;
}

TESSARYN_EXPORT int32_t GetPluginInfo(PluginInfo* info) {
    static const PluginInfo template = {
        .recordLength = sizeof(PluginInfo),
        .integer4 = 1,
        .integer8 = 10000,
        .name = "MinimalPlugin",
        .vendor = "An author",
        .integer148 = 371000,
    };
    memcpy(info, &template, sizeof template);
    return 1;
}

TESSARYN_EXPORT int32_t SetSiteInterface(const SiteInterface* host) {
    memcpy(&site, host, sizeof site);
    return 1;
}

TESSARYN_EXPORT int32_t GetFunctionTable(FunctionEntry** table) {
    *table = functions;
    return (int32_t)(sizeof functions / sizeof functions[0]);
}
