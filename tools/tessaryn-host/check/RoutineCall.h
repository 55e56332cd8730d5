// One call of a plug-in's routine by check, and what it gave the host.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "check/CallCases.h"
#include "check/CheckHost.h"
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

// The arguments of a call as the checking host hands them over: every array and the argument
// list between guard pages, argument arrays read-only. They stay where they are for as long
// as the object lives, so that later calls can be made at the same addresses.
class CallArguments {
  public:
    CallArguments(const FunctionEntry& entry, int32_t length, Placement placement);

    // Writes the case's values; the case must have the length the arguments were made for.
    void Fill(const CallCase& call);
    Placement placement() const { return placement_; }

    // Calls the entry's routine with the arguments as last filled.
    CallOutcome Call(const FunctionEntry& entry) const;

  private:
    int32_t length_;
    Placement placement_;
    size_t arrays_;
    std::vector<std::unique_ptr<HostArray>> arguments_;
    support::GuardedBuffer list_;
    WatchedRegion listWatch_;
    std::vector<float> close_;
};

// One call with fresh arguments of the case, placed as asked.
CallOutcome CallRoutine(const FunctionEntry& entry, const CallCase& call, Placement placement);

}  // namespace tessaryn::check
