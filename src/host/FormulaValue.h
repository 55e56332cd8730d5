#pragma once

#include <cstddef>
#include <cstdint>

// The host's value record: one formula value, a number or an array, as the host lays it out.
// The record is packed so that the payload starts at offset 4; argument k of a list begins at
// byte 12k. Returned by value, it travels through a hidden result pointer on 64-bit Windows and,
// because its pointer member is misaligned, on 64-bit Linux too.
#pragma pack(push, 1)
struct FormulaValue {
    // Type code. 1 is a single number; the plug-in sets no other code itself and passes the
    // host's array records back unchanged.
    int32_t type;
    union {
        // type 1: an IEEE single.
        float number;
        // an array record: the host's array of singles, one element per bar.
        float* array;
    };
};
#pragma pack(pop)

static_assert(sizeof(FormulaValue) == 12);
static_assert(offsetof(FormulaValue, type) == 0);
static_assert(offsetof(FormulaValue, number) == 4);
static_assert(offsetof(FormulaValue, array) == 4);

// The type code of a single number.
constexpr int32_t kNumberType = 1;

// The host's empty marker: an array element equal to it has no value (bits 0xD01502F9).
constexpr float EMPTY_VALUE = -1e10f;

// Every formula routine: the argument count and the first of that many records back to back.
// The host calls it for each formula call of its function, on any thread, and passes exactly
// the arguments that the routine's table entry declares, arrays first. The records and their
// arrays are the host's and are only read; the routine returns one record by value.
using FormulaRoutine = FormulaValue (*)(int32_t argCount, const FormulaValue* args);

// A number record, the only kind of record the plug-in makes itself.
inline FormulaValue NumberValue(float number) {
    FormulaValue value{};
    value.type = kNumberType;
    value.number = number;
    return value;
}
