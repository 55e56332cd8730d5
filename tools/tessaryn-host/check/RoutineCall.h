#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/CallCases.h"
#include "host/PluginRecords.h"

namespace tessaryn::check {

// What one call of a routine gave the host.
struct CallOutcome {
    // The message of an exception that left the routine; empty when none did.
    std::string exception;
    // What is wrong with the result record: an unknown type code, an array the host never
    // handed out. Empty when the host can use it.
    std::string resultProblem;
    // An array result with elements the routine left unwritten; empty otherwise.
    std::string fillProblem;
    // The result as bits: its type code, then the number or every element of the array.
    std::vector<uint32_t> bits;
};

// Calls the entry's routine once with the case's arguments, as the checking host makes a call:
// every array and the argument list between guard pages, argument arrays read-only.
CallOutcome CallRoutine(const FunctionEntry& entry, const CallCase& call);

}  // namespace tessaryn::check
