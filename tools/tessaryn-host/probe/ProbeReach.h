// What keeps a probe process from reaching the checking process: its signals, traces and limits.
#pragma once

#include <string>

namespace tessaryn::check {

// Installs, in the probe process, the filter that refuses a signal, a trace, a memory read or
// write or a resource limit aimed outside the probe's own process and group; a refused call
// ends the probe with a fault report under the property that was running. False where the
// kernel or the container does not allow the filter.
bool KeepProbeInside();

// Empty where probes can be kept inside; otherwise a note saying that they cannot and why.
// Tried once, in a process of its own.
std::string ProbeReachNote();

}  // namespace tessaryn::check
