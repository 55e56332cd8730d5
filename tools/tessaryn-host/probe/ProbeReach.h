// What keeps a probe process from reaching the checking process: its signals, traces and limits.
#pragma once

#include <cstddef>
#include <string>

namespace tessaryn::check {

// How the probes are kept apart from the checking process on Linux (nothing of it elsewhere):
// in a user and PID namespace of their own where the kernel allows them, under the system-call
// filter either way; or under the filter alone, so that both ways can be tried.
enum class Isolation { Automatic, Filter };

// Installs, in the probe process, the filter that refuses a signal, a trace, a memory read or
// write or a resource limit aimed outside the probe's own process and group; a refused call
// ends the probe with a fault report under the property that was running. False where the
// kernel or the container does not allow the filter.
bool KeepProbeInside();

// Told, in the probe process itself, of a change of a trapped signal's handling once it is
// made: from a signal handler, so async-signal-safe.
using HandlerChangeReport = void (*)(int signal);

// Traps, from now on, every change of the handling of `signals` (Linux, x86-64; false where
// the kernel refuses): the call is made as asked and, when it changed what the signal does,
// `report` is told. A read-back sees only what is left changed; this sees a handler that is
// put back before anyone looks. Install it once the probe's own handlers are in place.
bool TrapHandlerChanges(const int* signals, size_t count, HandlerChangeReport report);

// Empty where probes can be kept inside; otherwise a note saying that they cannot and why.
// Tried once, in a process of its own.
std::string ProbeReachNote();

// Empty where the probes run in namespaces of their own; otherwise a note saying that they do
// not and why (`isolation` asked for the filter alone, or the kernel refused the namespaces).
std::string IsolationNote(Isolation isolation);

}  // namespace tessaryn::check
