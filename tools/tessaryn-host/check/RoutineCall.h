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
    // An argument array or the argument list that holds other bits after the call, however
    // its memory was made writable; empty when the routine left them as the host filled them.
    std::string argumentProblem;
    // What the routine left changed of the host's state (HostStateChange), when read back.
    std::string stateChange;
    // The fault of a call that the host abandoned (CallAbandoning), and the property it breaks;
    // empty when the routine returned. Nothing else of the outcome is known then.
    std::string abandoned;
    Property abandonedProperty = Property::Bounds;
    // The result as bits: its type code, then the number or every element of the array.
    std::vector<uint32_t> bits;
};

// How a call is watched: Full as the calls probe makes it, the host's state read back after it
// (while the call's arrays and their guard pages still exist) and, where the host can, a
// routine's access of a watched region abandoning the call instead of ending the probe.
enum class CallWatch { Plain, Full };

// The arguments of a call as the checking host hands them over: every array and the argument
// list between guard pages, argument arrays read-only. They stay where they are for as long
// as the object lives, so that later calls can be made at the same addresses.
class CallArguments {
  public:
    CallArguments(const FunctionEntry& entry, int32_t length, Placement placement);

    // Writes the case's values; the case must have the length the arguments were made for.
    void Fill(const CallCase& call);
    Placement placement() const { return placement_; }

    // Calls the entry's routine with the arguments as last filled, its result arrays filled
    // as `prefill` says, watched as `watch` says.
    CallOutcome Call(const FunctionEntry& entry, Prefill prefill = Prefill::Unwritten,
                     CallWatch watch = CallWatch::Plain) const;

  private:
    // How the arguments differ from what Fill wrote; empty when they do not.
    std::string Changed() const;

    int32_t length_;
    Placement placement_;
    size_t arrays_;
    std::vector<std::unique_ptr<HostArray>> arguments_;
    support::GuardedBuffer list_;
    WatchedRegion listWatch_;
    std::vector<float> close_;
    // What Fill wrote, every argument array's bytes and then the list's, to compare after
    // each call.
    std::string written_;
};

// One call with fresh arguments of the case, placed as asked.
CallOutcome CallRoutine(const FunctionEntry& entry, const CallCase& call, Placement placement,
                        Prefill prefill = Prefill::Unwritten, CallWatch watch = CallWatch::Plain);

}  // namespace tessaryn::check
