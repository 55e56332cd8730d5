// The five entry points the plug-in exports to its host.
#include <cstring>

#include "host/EntryPoints.h"
#include "plugin/FunctionTable.h"
#include "plugin/StoredSite.h"

// This plug-in's entry points, within the rules of host/EntryPoints.h. Its own choices where the
// interface leaves them open:
// - Init and Release have no work. Init, Release, GetPluginInfo and GetFunctionTable hold no
//   state: each gives the same result however often, in whatever order and on whichever thread
//   it is called, also before SetSiteInterface and after Release. SetSiteInterface writes the
//   one piece of state, the stored services record (plugin/StoredSite.h); Release leaves it as
//   it is, and nothing clears it before the library is unloaded.
// - A null pointer is skipped rather than dereferenced, and the entry point still returns its
//   fixed value.
// - The plug-in starts no threads and takes no locks.

// Declared with the interface's types, so that a definition below that differs from them fails
// to compile: two functions of one name cannot both have C linkage.
TESSARYN_EXPORT InitFunction Init;
TESSARYN_EXPORT ReleaseFunction Release;
TESSARYN_EXPORT GetPluginInfoFunction GetPluginInfo;
TESSARYN_EXPORT SetSiteInterfaceFunction SetSiteInterface;
TESSARYN_EXPORT GetFunctionTableFunction GetFunctionTable;

namespace tessaryn::plugin {
namespace {

// The 152 bytes GetPluginInfo writes, every one of them fixed. Aggregate initialisation
// zero-fills name and vendor past their terminating NUL.
const PluginInfo kInfoTemplate = {
    152,         // recordLength
    1,           // integer4
    10000,       // integer8
    0,           // integer12
    "Tessaryn",  // name
    "Quendrix",  // vendor
    0,           // integer144
    371000,      // integer148
};

}  // namespace
}  // namespace tessaryn::plugin

TESSARYN_EXPORT int32_t Init() {
    return 1;
}

TESSARYN_EXPORT int32_t Release() {
    return 1;
}

// Writes all 152 bytes from the template, reads none of the host's, keeps no pointer.
TESSARYN_EXPORT int32_t GetPluginInfo(PluginInfo* info) {
    if (info != nullptr) {
        std::memcpy(info, &tessaryn::plugin::kInfoTemplate, sizeof(PluginInfo));
    }
    return 1;
}

// Copies the first 80 bytes on every call, a later call replacing all of them, and looks at no
// field: no slot is tested for null. The routines use the copy, never the host's pointer.
TESSARYN_EXPORT int32_t SetSiteInterface(const SiteInterface* site) {
    if (site != nullptr) {
        std::memcpy(&tessaryn::plugin::g_storedSite, site, sizeof(SiteInterface));
    }
    return 1;
}

// The same address and count on every call.
TESSARYN_EXPORT int32_t GetFunctionTable(FunctionEntry** table) {
    if (table != nullptr) {
        *table = tessaryn::plugin::g_functionTable;
    }
    return tessaryn::plugin::kFunctionCount;
}
