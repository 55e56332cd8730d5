#include <cstdint>
#include <cstring>

#include "host/Export.h"
#include "plugin/FunctionTable.h"
#include "plugin/InfoTemplate.h"
#include "plugin/StoredSite.h"

// The five entry points. None can fail; a null pointer is skipped rather than dereferenced,
// and each still returns its fixed value.

TESSARYN_EXPORT int32_t Init() {
    return 1;
}

TESSARYN_EXPORT int32_t Release() {
    return 1;
}

TESSARYN_EXPORT int32_t GetPluginInfo(PluginInfo* info) {
    if (info != nullptr) {
        std::memcpy(info, &kInfoTemplate, sizeof(PluginInfo));
    }
    return 1;
}

// Keeps a copy, not the pointer: the host's record need not outlive the call.
TESSARYN_EXPORT int32_t SetSiteInterface(const SiteInterface* site) {
    if (site != nullptr) {
        std::memcpy(&g_storedSite, site, sizeof(SiteInterface));
    }
    return 1;
}

TESSARYN_EXPORT int32_t GetFunctionTable(FunctionEntry** table) {
    if (table != nullptr) {
        *table = g_functionTable;
    }
    return kFunctionCount;
}
