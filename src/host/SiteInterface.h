#pragma once

#include <cstddef>
#include <cstdint>

#include "host/FormulaValue.h"

// The host's services record, as far as the plug-in copies it: 80 bytes, of which the plug-in
// calls three function pointers and never reads the rest.
struct SiteInterface {
    // Host data the plug-in copies and never reads.
    uint8_t reserved0[8];
    // The element count of every host array of the current call, argument or new result.
    int32_t (*ArrayLength)();
    // Host data the plug-in copies and never reads.
    uint8_t reserved16[24];
    // Calls the host's built-in function `name` with `count` records; the result is fit to be
    // returned to the host unchanged.
    FormulaValue (*CallHostFunction)(const char* name, int32_t count, FormulaValue* args);
    // An array record whose array is a fresh host array of ArrayLength() elements.
    FormulaValue (*NewArrayResult)();
    // Host data the plug-in copies and never reads.
    uint8_t reserved56[24];
};

static_assert(sizeof(SiteInterface) == 80);
static_assert(offsetof(SiteInterface, ArrayLength) == 8);
static_assert(offsetof(SiteInterface, CallHostFunction) == 40);
static_assert(offsetof(SiteInterface, NewArrayResult) == 48);
