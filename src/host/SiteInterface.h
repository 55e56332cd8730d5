#pragma once

#include <cstddef>
#include <cstdint>

#include "host/FormulaValue.h"

// The host's services record, as far as the plug-in copies it: 80 bytes, of which the plug-in
// calls three function pointers and never reads the rest. SetSiteInterface keeps a copy rather
// than the host's pointer, so the host's record need not outlive that call; the copy lasts until
// the library is unloaded.
//
// Each service is called only by a formula routine, during its own call and on the thread the
// host called it on: what a service answers belongs to that call.
struct SiteInterface {
    // Host data the plug-in copies and never reads.
    uint8_t reserved0[8];
    // The element count of every host array of the current call: each array argument and each
    // array that NewArrayResult hands out.
    int32_t (*ArrayLength)();
    // Host data the plug-in copies and never reads.
    uint8_t reserved16[24];
    // Calls the host's built-in function `name` with the `count` records at `args`, which are
    // the caller's and are read during the call only. The record returned, and any array in it,
    // is the host's, fit to be returned to the host unchanged.
    FormulaValue (*CallHostFunction)(const char* name, int32_t count, FormulaValue* args);
    // An array record whose array is a fresh host array of ArrayLength() elements. The array is
    // the host's: the routine fills every element, returns the record unchanged and keeps no
    // pointer to it after the call.
    FormulaValue (*NewArrayResult)();
    // Host data the plug-in copies and never reads.
    uint8_t reserved56[24];
};

static_assert(sizeof(SiteInterface) == 80);
static_assert(offsetof(SiteInterface, ArrayLength) == 8);
static_assert(offsetof(SiteInterface, CallHostFunction) == 40);
static_assert(offsetof(SiteInterface, NewArrayResult) == 48);
