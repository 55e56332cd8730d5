// Result arrays whose call returned, kept without access for a while, and the probe's wait for
// the plug-in's threads at its end: what a thread of the plug-in's does late is seen and named.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/FixedLine.h"

namespace tessaryn::check {

// Keeps the address range of a result array whose call returned without access for a second
// (for the last kMostKept arrays at most), so that a write there by a thread of the plug-in's,
// or a later call, faults and is named as such rather than landing in whatever the range would
// hold next. Call with the array's mapping before it is freed, then Reserve once it is.
class ReturnedArray {
  public:
    static constexpr size_t kMostKept = 1024;
    ReturnedArray(const char* begin, const char* end);
    // Takes the range, now freed, without access; a range that another mapping took meanwhile
    // is left to it.
    void Reserve();
    ReturnedArray(const ReturnedArray&) = delete;
    ReturnedArray& operator=(const ReturnedArray&) = delete;

  private:
    int slot_;
};

// Notes that a routine call returned now, for AwaitPluginThreads.
void NoteCallReturned();

// When `address` lies in a kept range, says in `line` what the access there was ("write at
// byte 4096 of the mapping of a result array of an earlier call, 200 ms after that call
// returned", after kByPluginThread when no call runs on the faulting thread) and returns true.
// Async-signal-safe.
bool DescribeReturnedAccess(uintptr_t address, const char* access, bool inCall,
                            tool::FixedLine& line);
// How the description of an access by a thread outside every call starts.
constexpr const char* kByPluginThread = "a thread of the plug-in's, outside every call, made a ";

// At the probe's end: waits, at most half a second after the last call returned, for threads
// that the plug-in started to end, so that what one of them does late (a write into a result
// array after its call returned) is seen before the probe's process ends them. Linux only: the
// thread count is read from /proc.
void AwaitPluginThreads();

}  // namespace tessaryn::check
