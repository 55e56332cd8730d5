// The names of the Windows exceptions a crash raises.
#include "system/CrashNames.h"

#include <windows.h>

namespace tessaryn::tool {

namespace {

// Puts a Windows structured exception code into words for a crash report. ExceptionName looks the
// code up in a constant table of literals and returns the text by value in a FixedLine, so the
// caller has no buffer to supply or free. A code the table lacks is still reported by its number.
struct ExceptionWords {
    DWORD code;
    const char* name;
};

constexpr ExceptionWords kExceptions[] = {
    {EXCEPTION_ACCESS_VIOLATION, "access violation"},
    {EXCEPTION_STACK_OVERFLOW, "stack overflow"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, "illegal instruction"},
    {EXCEPTION_PRIV_INSTRUCTION, "privileged instruction"},
    {EXCEPTION_DATATYPE_MISALIGNMENT, "misaligned access"},
    {EXCEPTION_IN_PAGE_ERROR, "page read error"},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, "integer division by zero"},
    {EXCEPTION_INT_OVERFLOW, "integer overflow"},
    {EXCEPTION_FLT_DIVIDE_BY_ZERO, "floating-point division by zero"},
    {EXCEPTION_FLT_INVALID_OPERATION, "invalid floating-point operation"},
    {EXCEPTION_FLT_OVERFLOW, "floating-point overflow"},
    {EXCEPTION_FLT_UNDERFLOW, "floating-point underflow"},
    {EXCEPTION_FLT_INEXACT_RESULT, "inexact floating-point result"},
};

}  // namespace

FixedLine ExceptionName(uint32_t code) {
    const char* name = nullptr;
    // The scan runs on after a match, which changes nothing as long as each code has one row.
    for (const ExceptionWords& words : kExceptions) {
        if (words.code == code) {
            name = words.name;
        }
    }
    FixedLine line;
    // This test and the one after the code must agree, or the brackets would not pair: a known
    // code reads "stack overflow (exception 0xc00000fd)", an unknown one starts at "exception".
    if (name != nullptr) {
        line.Add(name);
        line.Add(" (");
    }
    line.Add("exception ");
    line.AddHex(code, 8);
    if (name != nullptr) {
        line.Add(")");
    }
    return line;
}

}  // namespace tessaryn::tool
