// The interface's records of a plug-in: its information record and function table.
#pragma once

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#else
#include <assert.h>
#include <stddef.h>
#include <stdint.h>
// As in FormulaValue.h, the records' plain names for C.
typedef struct PluginInfo PluginInfo;
typedef struct FunctionEntry FunctionEntry;
#endif

#include "host/FormulaValue.h"

// The plug-in's information record: 152 bytes that the host owns and GetPluginInfo fills in.
// The interface gives the length, the name and the vendor a meaning; what the host makes of the
// integers at offsets 4, 8, 12, 144 and 148 is not stated, so they are named by their offsets.
// The values this plug-in writes are in its template (src/plugin/Exports.cpp).
struct PluginInfo {
    // The record's length in bytes: 152.
    int32_t recordLength;
    // Meaning not stated.
    int32_t integer4;
    // Meaning not stated.
    int32_t integer8;
    // Meaning not stated.
    int32_t integer12;
    // The plug-in's name, NUL-terminated within the 64 bytes. Whether the bytes after the NUL
    // must be zero is not stated.
    char name[64];
    // The plug-in's vendor, NUL-terminated within the 64 bytes, as `name`.
    char vendor[64];
    // Meaning not stated.
    int32_t integer144;
    // Meaning not stated.
    int32_t integer148;
};

static_assert(sizeof(PluginInfo) == 152, "PluginInfo is 152 bytes");
static_assert(offsetof(PluginInfo, recordLength) == 0, "PluginInfo.recordLength at 0");
static_assert(offsetof(PluginInfo, integer4) == 4, "PluginInfo.integer4 at 4");
static_assert(offsetof(PluginInfo, integer8) == 8, "PluginInfo.integer8 at 8");
static_assert(offsetof(PluginInfo, integer12) == 12, "PluginInfo.integer12 at 12");
static_assert(offsetof(PluginInfo, name) == 16, "PluginInfo.name at 16");
static_assert(offsetof(PluginInfo, vendor) == 80, "PluginInfo.vendor at 80");
static_assert(offsetof(PluginInfo, integer144) == 144, "PluginInfo.integer144 at 144");
static_assert(offsetof(PluginInfo, integer148) == 148, "PluginInfo.integer148 at 148");

// One formula function of the plug-in's table: 32 bytes, entries back to back with no gap. The
// entries, and the names they point to, are the plug-in's: they live, unchanged, as long as the
// library is loaded, and the host only reads them. How the host matches a formula call against
// the table is the host's own; what it makes of the reserved bytes is not stated. The entries
// of this plug-in are in src/plugin/FunctionTable.cpp.
struct FunctionEntry {
    // The function's name as formulas write it: NUL-terminated text that lives as long as the
    // library. Whether names must differ, and whether the host tells them apart by case, is not
    // stated.
    const char* name;
    // The routine the host calls for each call of the function in a formula.
    FormulaRoutine routine;
    // The number of array arguments, which come first in the argument list: exactly as many as
    // the routine reads.
    uint8_t arrayArgCount;
    // Reserved; meaning not stated.
    uint8_t reserved17;
    // The number of number arguments, which follow the arrays: exactly as many as the routine
    // reads.
    uint8_t numberArgCount;
    // Reserved; meaning not stated.
    uint8_t reserved19;
    // Reserved; meaning not stated.
    uint8_t reserved20[4];
    // Reserved; meaning not stated.
    void* reserved24;
};

static_assert(sizeof(FunctionEntry) == 32, "FunctionEntry is 32 bytes");
static_assert(offsetof(FunctionEntry, name) == 0, "FunctionEntry.name at 0");
static_assert(offsetof(FunctionEntry, routine) == 8, "FunctionEntry.routine at 8");
static_assert(offsetof(FunctionEntry, arrayArgCount) == 16, "FunctionEntry.arrayArgCount at 16");
static_assert(offsetof(FunctionEntry, reserved17) == 17, "FunctionEntry.reserved17 at 17");
static_assert(offsetof(FunctionEntry, numberArgCount) == 18, "FunctionEntry.numberArgCount at 18");
static_assert(offsetof(FunctionEntry, reserved19) == 19, "FunctionEntry.reserved19 at 19");
static_assert(offsetof(FunctionEntry, reserved20) == 20, "FunctionEntry.reserved20 at 20");
static_assert(offsetof(FunctionEntry, reserved24) == 24, "FunctionEntry.reserved24 at 24");
