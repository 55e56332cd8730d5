// The interface's value record, in which numbers and arrays pass between host and plug-in.
#pragma once

// The interface's headers are C11 as well as C++17, so that a plug-in may be written in either:
// what only C++ has is behind __cplusplus, with the C form beside it.
#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#else
#include <assert.h>
#include <stddef.h>
#include <stdint.h>
// C names a struct by its tag; the typedef gives it the plain name C++ gives it.
typedef struct FormulaValue FormulaValue;
#endif

// The host's value record: one formula value, a number or an array, as the host lays it out.
// The record is packed so that the payload starts at offset 4; argument k of a list begins at
// byte 12k. Returned by value, it travels through a hidden result pointer on 64-bit Windows and,
// because its pointer member is misaligned, on 64-bit Linux too.
#pragma pack(push, 1)
struct FormulaValue {
    // Type code. 1 (kNumberType) is a single number; the code of an array record is the host's
    // own and not stated, so a plug-in sets no code but 1 itself, reads no argument's code, and
    // returns the host's array records exactly as it got them.
    int32_t type;
    union {
        // type 1: an IEEE single in bytes 4-7; bytes 8-11 have no meaning.
        float number;
        // an array record: the host's array of singles, one element per bar, ArrayLength() of
        // them. The host owns it: a plug-in reads argument arrays and writes only an array that
        // NewArrayResult gave it.
        float* array;
    };
};
#pragma pack(pop)

// C11 names static_assert in <assert.h> and needs the message that C++17 may leave out.
static_assert(sizeof(FormulaValue) == 12, "FormulaValue is 12 bytes");
static_assert(offsetof(FormulaValue, type) == 0, "FormulaValue.type at 0");
static_assert(offsetof(FormulaValue, number) == 4, "FormulaValue.number at 4");
static_assert(offsetof(FormulaValue, array) == 4, "FormulaValue.array at 4");

#ifdef __cplusplus
// The type code of a single number.
constexpr int32_t kNumberType = 1;

// The host's empty marker: an array element equal to it has no value (bits 0xD01502F9).
constexpr float EMPTY_VALUE = -1e10f;
#else
enum { kNumberType = 1 };
static const float EMPTY_VALUE = -1e10f;
#endif

// Every formula routine, as a FunctionEntry names it. Called by the host for each call of the
// entry's function in a formula (after SetSiteInterface, for a routine that uses a host service),
// with the argument count and the first of that many records back to back: exactly the arguments
// the entry declares, arrays first, then numbers, so a routine need read neither the count nor
// the type codes. The records and their arrays are the host's; how long they stay valid after
// the call is not stated. Returns one record by value, the only answer a routine gives: there is
// no error to report. On which thread the host calls a routine, and whether calls may overlap,
// is not stated.
typedef FormulaValue (*FormulaRoutine)(int32_t argCount, const FormulaValue* args);

// A number record, the only kind of record a plug-in makes itself.
#ifdef __cplusplus
inline FormulaValue NumberValue(float number) {
    FormulaValue value{};
    value.type = kNumberType;
    value.number = number;
    return value;
}
#else
static inline FormulaValue NumberValue(float number) {
    FormulaValue value = {.type = kNumberType, .number = number};
    return value;
}
#endif
