#include <cstring>

#include "host/EntryPoints.h"
#include "plugin/FunctionTable.h"
#include "plugin/InfoTemplate.h"
#include "plugin/StoredSite.h"

// Declared with the interface's types, so that a definition below that differs from them fails
// to compile: two functions of one name cannot both have C linkage.
TESSARYN_EXPORT InitFunction Init;
TESSARYN_EXPORT ReleaseFunction Release;
TESSARYN_EXPORT GetPluginInfoFunction GetPluginInfo;
TESSARYN_EXPORT SetSiteInterfaceFunction SetSiteInterface;
TESSARYN_EXPORT GetFunctionTableFunction GetFunctionTable;

// None of the five can fail; a null pointer is skipped rather than dereferenced, and each still
// returns its fixed value.

TESSARYN_EXPORT int32_t Init() {
    return 1;
}

TESSARYN_EXPORT int32_t Release() {
    return 1;
}

TESSARYN_EXPORT int32_t GetPluginInfo(PluginInfo* info) {
    if (info != nullptr) {
        std::memcpy(info, &tessaryn::plugin::kInfoTemplate, sizeof(PluginInfo));
    }
    return 1;
}

TESSARYN_EXPORT int32_t SetSiteInterface(const SiteInterface* site) {
    if (site != nullptr) {
        std::memcpy(&tessaryn::plugin::g_storedSite, site, sizeof(SiteInterface));
    }
    return 1;
}

TESSARYN_EXPORT int32_t GetFunctionTable(FunctionEntry** table) {
    if (table != nullptr) {
        *table = tessaryn::plugin::g_functionTable;
    }
    return tessaryn::plugin::kFunctionCount;
}
