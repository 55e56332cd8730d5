// The hidden command line that starts this program again as one probe process, where it cannot
// fork: built by the probe's parent and read back by the child, here alone.
#pragma once

#include <cstdint>
#include <string>

#include "probe/ProbeRequest.h"

namespace tessaryn::check {

// What a probe process started from its command line is to do, and where its channel is.
struct ProbeStart {
    CheckSettings settings;
    ProbeRequest request;
    intptr_t channel = -1;
};

// The whole command line of a probe process: `program` quoted, the check's settings, the
// inherited handle of the pipe that brings its request, that of the channel and the run's
// token, each after its option. The request comes later, on its pipe: a probe process can
// be started ahead, while the one before it runs.
std::string ProbeCommandLine(const std::string& program, const CheckSettings& settings,
                             intptr_t requestPipe, intptr_t channel);

// Whether the arguments (main's, after the program) are a probe process's: its options, in
// ProbeCommandLine's order.
bool IsProbeArguments(int count, const char* const* arguments);
// The probe that such arguments start, its request read from its pipe (waiting for it). Throws
// tool::InputError when a value or the request does not read.
ProbeStart ReadProbeArguments(const char* const* arguments);

// Opens the channel that the probe process inherited, so that no process the plug-in starts
// inherits it in turn.
void OpenInheritedChannel(const ProbeStart& start);

}  // namespace tessaryn::check
