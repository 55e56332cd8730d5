// How the tool ends when a plug-in crashes it or ends it.
#pragma once

#include <initializer_list>

#include "standin/PluginCallMark.h"

namespace tessaryn::tool {

// Whether the place is inside a plug-in call.
bool InPluginCall(const standin::PluginCallPlace& place);

// Removes the pending temporary output files, writes "tessaryn-host: plug-in PATH: FUNCTION"
// (or, without a function, "tessaryn-host: plug-in PATH") and the words after it as one line on
// standard error, and ends the process with status 1. Async-signal-safe.
[[noreturn]] void EndForPlugin(const char* path, const char* function,
                               std::initializer_list<const char*> words);

// Notes the calling thread as the tool's main thread; called first thing in main. run, info
// and demo start no other thread, so while a plug-in is loaded any other thread is one that
// the plug-in (or a library it loaded) started.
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
