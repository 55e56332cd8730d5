#pragma once

#include <cstddef>
#include <cstdint>

#include "host/FormulaValue.h"

// The information record the host reads from the plug-in: 152 bytes of the host's, written
// whole by GetPluginInfo. What the host makes of the integers after the length is the host's
// business, so they are named by their offsets; the plug-in writes the fixed values that its
// template holds.
struct PluginInfo {
    // The record's length in bytes: 152.
    int32_t recordLength;
    // The plug-in writes 1.
    int32_t integer4;
    // The plug-in writes 10000.
    int32_t integer8;
    // The plug-in writes 0.
    int32_t integer12;
    // The plug-in's name, NUL-terminated, the rest of the field zero.
    char name[64];
    // The plug-in's vendor, NUL-terminated, the rest of the field zero.
    char vendor[64];
    // The plug-in writes 0.
    int32_t integer144;
    // The plug-in writes 371000.
    int32_t integer148;
};

static_assert(sizeof(PluginInfo) == 152);
static_assert(offsetof(PluginInfo, recordLength) == 0);
static_assert(offsetof(PluginInfo, integer4) == 4);
static_assert(offsetof(PluginInfo, integer8) == 8);
static_assert(offsetof(PluginInfo, integer12) == 12);
static_assert(offsetof(PluginInfo, name) == 16);
static_assert(offsetof(PluginInfo, vendor) == 80);
static_assert(offsetof(PluginInfo, integer144) == 144);
static_assert(offsetof(PluginInfo, integer148) == 148);

// One formula function as the host matches formula calls against it: 32 bytes, entries back to
// back with no gap. The entries, and the names they point to, are the plug-in's: they live,
// unchanged, as long as the library is loaded, and the host only reads them.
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
