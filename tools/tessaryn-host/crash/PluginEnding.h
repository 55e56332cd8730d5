// How the tool ends for a plug-in that crashed or exited: which plug-in is to blame, and the
// one line that says so before the process ends.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace tessaryn::tool {

// The plug-in that what ends the process now is laid on, and why it is that one.
struct PluginBlame {
    enum class Reason {
        // None is to blame: the end is the tool's own.
        None,
        // A plug-in call runs: on this thread, or else on any thread.
        Call,
        // The fault is at an instruction of the loaded plug-in's code.
        OwnCode,
        // A plug-in is loaded and this is not the tool's main thread, so the plug-in started it.
        OwnThread,
    };
    Reason reason = Reason::None;
    const char* path = nullptr;
    // The call's function, "loading" or "unloading"; null unless the reason is Call.
    const char* function = nullptr;
};

// Asks, in that order, the questions of PluginBlame::Reason; `faultAddress` is the faulting
// instruction's, or 0 where there is none (an exit). Async-signal-safe.
PluginBlame BlamePlugin(uintptr_t faultAddress);

// Removes the pending temporary output files, writes "tessaryn-host: plug-in PATH: FUNCTION"
// (or, without a function, "tessaryn-host: plug-in PATH") and the words after it as one line on
// standard error, and ends the process with status 1. Async-signal-safe. Another thread that
// comes here meanwhile waits for the end, so that one line is written.
[[noreturn]] void EndForPlugin(const char* path, const char* function,
                               std::initializer_list<const char*> words);

// Notes the calling thread as the tool's main thread; called first thing in main. run, info
// and demo start no other thread that could crash or exit (run's CrashHandlerWatch does
// neither), so while a plug-in is loaded any other thread that does is one that the plug-in
// (or a library it loaded) started.
void NoteMainThread();
bool OnMainThread();

// Makes an exit() that the plug-in makes, from its start-up code or during a call, or from a
// thread it started, a reported failure with status 1 rather than the end of the run with
// whatever status it chose: "tessaryn-host: plug-in PATH: FUNCTION called exit before the
// run was done". The report
// runs as an exit handler registered now, before the plug-in is loaded, so that it runs after
// any the plug-in registers. What bypasses exit handlers (_exit, quick_exit, a kill) cannot be
// reported.
void ReportPluginExits();

}  // namespace tessaryn::tool
