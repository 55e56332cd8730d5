#pragma once

// The five functions a plug-in exports by name, with C linkage, and that its host looks up after
// loading the library. Each type below is the function's exact signature: the plug-in declares
// its exports with them (so a definition that differs fails to compile), and a host casts what
// the loader returns to a pointer to them.
//
// Calling rules common to all five:
// - Set-up, in any order, except that SetSiteInterface comes before the first formula call that
//   uses a host service: GetPluginInfo, Init, SetSiteInterface, GetFunctionTable. At the end:
//   Release.
// - SetSiteInterface never runs while a formula routine runs: the routines read the stored copy
//   without a lock. The other four hold no state; they give the same results however often, in
//   whatever order and on whichever thread they are called.
// - None can fail: each returns its fixed value. The host passes valid pointers; this plug-in
//   skips a null one rather than dereference it.

#include <cstdint>

#include "host/PluginRecords.h"
#include "host/SiteInterface.h"

// Marks a plug-in's entry points, the only symbols its library exports.
#if defined(_WIN32)
#define TESSARYN_EXPORT extern "C" __declspec(dllexport)
#else
#define TESSARYN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// The host's first call after loading; the plug-in has nothing to set up. Returns 1.
using InitFunction = int32_t();

// The host's last call before unloading; the plug-in has nothing to release, and the stored
// services record stays as it is. Returns 1.
using ReleaseFunction = int32_t();

// Writes all 152 bytes of the host's record, which the host owns, and nothing past them; reads
// nothing from it and keeps no pointer to it. Returns 1.
using GetPluginInfoFunction = int32_t(PluginInfo* info);

// Copies the first 80 bytes of the host's services record and keeps the copy until the library
// is unloaded; a later call replaces all 80 bytes. The plug-in keeps a copy, not the pointer, so
// that the host's record need not outlive the call. Looks at no field of it. Returns 1.
using SetSiteInterfaceFunction = int32_t(const SiteInterface* site);

// Stores the address of the plug-in's first FunctionEntry in *table and returns the number of
// entries. The table is the plug-in's: it lives, unchanged, as long as the library is loaded,
// and the host only reads it.
using GetFunctionTableFunction = int32_t(FunctionEntry** table);
