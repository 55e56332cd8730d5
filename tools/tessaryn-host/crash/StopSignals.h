// How the tool ends when it is told to stop, leaving no temporary file behind.
#pragma once

namespace tessaryn::tool {

// Installs, once at start-up, what ends the tool when it is told to stop: SIGINT, SIGTERM and
// SIGHUP (on Windows the console's Ctrl+C, Ctrl+Break, close, log-off and shut-down events)
// remove every pending temporary output file and end the process with 128 + the signal's
// number: 130, 143, 129 (Ctrl+Break counts as SIGINT, the others as SIGHUP). A signal that was
// ignored when the tool started, as for a command started with nohup, stays ignored. SIGPIPE
// is ignored, so that a write to a closed pipe fails with a reason the tool can act on.
void RemoveTemporariesWhenStopped();

}  // namespace tessaryn::tool
