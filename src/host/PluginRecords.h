#pragma once

#include <cstddef>
#include <cstdint>

#include "host/FormulaValue.h"

// The information record the host reads from the plug-in: 152 bytes, written whole by
// GetPluginInfo. What the host makes of the integers is the host's business; the plug-in writes
// the fixed values its template holds.
struct PluginInfo {
    // The record's length in bytes: 152.
    int32_t recordLength;
    // Host-defined code; the plug-in writes 1.
    int32_t kindCode;
    // Host-defined code; the plug-in writes 10000.
    int32_t versionCode;
    // Host-defined code; the plug-in writes 0.
    int32_t idCode;
    // The plug-in's name, NUL-terminated, the rest of the field zero.
    char name[64];
    // The plug-in's vendor, NUL-terminated, the rest of the field zero.
    char vendor[64];
    // Host-defined code; the plug-in writes 0.
    int32_t reserved144;
    // Host-defined code; the plug-in writes 371000.
    int32_t hostVersionCode;
};

static_assert(sizeof(PluginInfo) == 152);
static_assert(offsetof(PluginInfo, recordLength) == 0);
static_assert(offsetof(PluginInfo, kindCode) == 4);
static_assert(offsetof(PluginInfo, versionCode) == 8);
static_assert(offsetof(PluginInfo, idCode) == 12);
static_assert(offsetof(PluginInfo, name) == 16);
static_assert(offsetof(PluginInfo, vendor) == 80);
static_assert(offsetof(PluginInfo, reserved144) == 144);
static_assert(offsetof(PluginInfo, hostVersionCode) == 148);

// One formula function as the host matches formula calls against it: 32 bytes, entries back to
// back with no gap.
struct FunctionEntry {
    // The name as formulas write it; lives as long as the library.
    const char* name;
    // The routine the host calls for it.
    FormulaRoutine routine;
    // Array arguments, which come first in the argument list.
    uint8_t arrayArgCount;
    // Zero in every entry.
    uint8_t reserved17;
    // Number arguments, which follow the arrays.
    uint8_t numberArgCount;
    // Zero in every entry.
    uint8_t reserved19;
    // Zero in every entry.
    uint8_t reserved20[4];
    // Null in every entry.
    void* reserved24;
};

static_assert(sizeof(FunctionEntry) == 32);
static_assert(offsetof(FunctionEntry, name) == 0);
static_assert(offsetof(FunctionEntry, routine) == 8);
static_assert(offsetof(FunctionEntry, arrayArgCount) == 16);
static_assert(offsetof(FunctionEntry, reserved17) == 17);
static_assert(offsetof(FunctionEntry, numberArgCount) == 18);
static_assert(offsetof(FunctionEntry, reserved19) == 19);
static_assert(offsetof(FunctionEntry, reserved20) == 20);
static_assert(offsetof(FunctionEntry, reserved24) == 24);
