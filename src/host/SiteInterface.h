// The interface's services record, through which a formula routine calls its host.
#pragma once

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#else
#include <assert.h>
#include <stddef.h>
#include <stdint.h>
// As in FormulaValue.h, the records' plain names for C.
typedef struct SiteInterface SiteInterface;
#endif

#include "host/FormulaValue.h"

// The host's services record, as far as a plug-in copies it: 80 bytes, of which three function
// pointers are defined. The host owns the record and hands it to SetSiteInterface, which need
// not keep the pointer (EntryPoints.h); the other slots and bytes, and anything past the 80th
// byte, are the host's own.
//
// The services are for a formula routine to call during its own call: what ArrayLength and
// NewArrayResult answer belongs to that call. What they do when called at another time, or from
// another thread than the routine's, is not stated.
struct SiteInterface {
    // The host's; their meaning is not stated.
    uint8_t reserved0[8];
    // Takes nothing; returns the element count of the host arrays of the current call: every
    // array argument and every array that NewArrayResult hands out holds that many elements.
    int32_t (*ArrayLength)(void);
    // The host's; their meaning is not stated.
    uint8_t reserved16[24];
    // Calls the host's built-in function `name` (NUL-terminated text) with the `count` records at
    // `args`, which the caller owns; whether the host writes them (the pointer is not const) is
    // not stated. Returns that function's result, fit to be returned to the host unchanged. Which
    // names the host knows, and what an unknown one gives, is the host's.
    FormulaValue (*CallHostFunction)(const char* name, int32_t count, FormulaValue* args);
    // Takes nothing; returns an array record whose array is a fresh host array of ArrayLength()
    // elements. The array is the host's: the routine fills it and returns the record itself,
    // unchanged. How long the array stays valid after the routine returns is not stated.
    FormulaValue (*NewArrayResult)(void);
    // The host's; their meaning is not stated.
    uint8_t reserved56[24];
};

static_assert(sizeof(SiteInterface) == 80, "SiteInterface is 80 bytes");
static_assert(offsetof(SiteInterface, ArrayLength) == 8, "SiteInterface.ArrayLength at 8");
static_assert(offsetof(SiteInterface, CallHostFunction) == 40,
              "SiteInterface.CallHostFunction at 40");
static_assert(offsetof(SiteInterface, NewArrayResult) == 48, "SiteInterface.NewArrayResult at 48");
