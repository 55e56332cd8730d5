// How the tool ends when it is told to stop, leaving no temporary file behind.
#pragma once

#include <chrono>

namespace tessaryn::tool {

// Installs, once at start-up, what ends the tool when it is told to stop: SIGINT, SIGTERM and
// SIGHUP (on Windows the console's Ctrl+C, Ctrl+Break, close, log-off and shut-down events)
// remove every pending temporary output file and end the process with 128 + the signal's
// number: 130, 143, 129 (Ctrl+Break counts as SIGINT, the others as SIGHUP). A signal that was
// ignored when the tool started, as for a command started with nohup, stays ignored. SIGPIPE
// is ignored, so that a write to a closed pipe fails with a reason the tool can act on.
void RemoveTemporariesWhenStopped();

// Puts back what RemoveTemporariesWhenStopped installed where a plug-in replaced it, so that a
// stop still removes the pending files and gives its status; called after the plug-in is
// loaded and after each of its calls. The first time each signal's handler is put back, writes
// "tessaryn-host: note: plug-in PATH: FUNCTION replaced the tool's handler of SIGTERM; the
// tool's own is back" (without a function: replaced at load). On Windows, where the console's
// handlers cannot be read back, it puts the tool's in front of any the plug-in added.
void KeepStopSignals(const char* pluginPath, const char* function);

// KeepStopSignals between the calls of one plug-in. Reading the handlers back costs a system call
// a signal, more than a per-bar call itself, so after a call they are read at most once a
// millisecond; Finish reads them once more when the calls are done, before any output is written.
class StopSignalKeeper {
  public:
    // Reads them back at once: what the library's load-time code left.
    explicit StopSignalKeeper(const char* pluginPath);

    void AfterCall(const char* function);
    void Finish();

  private:
    const char* pluginPath_;
    // The function of the latest call, named by Finish when that call replaced a handler.
    const char* lastFunction_ = nullptr;
    std::chrono::steady_clock::time_point nextRead_;
};

}  // namespace tessaryn::tool
