// The plug-in interface's entry points: the names a host looks them up by, their signatures
// and the rules for calling them.
#pragma once

// The five functions a plug-in exports by name, with C linkage, and that its host looks up after
// loading the library. Each type below is the function's exact signature: a plug-in declares its
// exports with them (so a definition that differs fails to compile), and a host casts what the
// loader returns to a pointer to them. What this plug-in does in each is in src/plugin/Exports.cpp.
//
// Rules for every plug-in and host of this interface:
// - Who calls: the host.
// - When: after loading, the host sets the plug-in up with GetPluginInfo, Init, SetSiteInterface
//   and GetFunctionTable, in any order but one: SetSiteInterface comes before the first call of a
//   formula routine that uses a host service. Release comes at the end. Whether the host may call
//   one of them more than once, or after Release, is not stated.
// - Threads: the interface names no thread for any of the five. The host never runs
//   SetSiteInterface while a formula routine runs, so that a plug-in's routines may read their
//   copy of the services record without a lock.
// - Failure: none of the five can fail. Each returns 1, except GetFunctionTable, which returns
//   the number of table entries; what a host makes of another value is not stated. The host
//   passes pointers to memory of the sizes given below; what a plug-in does with a null pointer
//   is not stated.

#ifdef __cplusplus
#include <cstdint>
#else
#include <stdint.h>
#endif

#include "host/PluginRecords.h"
#include "host/SiteInterface.h"

// The positions of the entry points in kEntryPointNames, and their number, for a host that keeps
// their addresses in order.
enum EntryPoint {
    kInitEntry,
    kReleaseEntry,
    kGetPluginInfoEntry,
    kSetSiteInterfaceEntry,
    kGetFunctionTableEntry,
    kEntryPointCount
};

// The names a host looks the entry points up by, the only symbols of the interface a plug-in
// exports; in the order of EntryPoint. Written as C writes it, and filled at compile time, so a
// library that includes this header constructs nothing at load and, if it reads no name, holds
// none of them. The build's export checks read this initializer too.
static const char* const kEntryPointNames[kEntryPointCount] = {
    "Init", "Release", "GetPluginInfo", "SetSiteInterface", "GetFunctionTable",
};

// Marks a plug-in's entry points, the only symbols its library exports; C++ gives them C
// linkage, which a C function has already.
#ifdef __cplusplus
#define TESSARYN_C_LINKAGE extern "C"
#else
#define TESSARYN_C_LINKAGE
#endif
#if defined(_WIN32)
#define TESSARYN_EXPORT TESSARYN_C_LINKAGE __declspec(dllexport)
#else
#define TESSARYN_EXPORT TESSARYN_C_LINKAGE __attribute__((visibility("default")))
#endif

// Called by the host during set-up. The interface gives it no work: what a plug-in does in it is
// its own. Returns 1.
typedef int32_t InitFunction(void);

// Called by the host at the end, before it unloads the library. The interface gives it no work:
// in particular it does not say that the copied services record must be cleared. Returns 1.
typedef int32_t ReleaseFunction(void);

// Called by the host during set-up, with at least 152 writable bytes that the host owns: the
// plug-in writes its information record there (PluginRecords.h says what each field holds).
// Whether the plug-in may read the bytes first, or keep the pointer, is not stated. Returns 1.
typedef int32_t GetPluginInfoFunction(PluginInfo* info);

// Called by the host during set-up, before the first formula call that uses a host service, with
// at least 80 readable bytes of the host's services record (SiteInterface.h). The host's record
// need not outlive the call: a plug-in that calls the services later keeps a copy of the 80
// bytes, not the pointer. Never called while a formula routine runs. Returns 1.
typedef int32_t SetSiteInterfaceFunction(const SiteInterface* site);

// Called by the host during set-up, with one writable pointer of the host's: the plug-in stores
// there the address of its first FunctionEntry and returns the number of entries, which follow
// one another with no gap. The entries are the plug-in's (PluginRecords.h): they live, unchanged,
// as long as the library is loaded, and the host only reads them. The interface sets no bound on
// the number of entries.
typedef int32_t GetFunctionTableFunction(FunctionEntry** table);
