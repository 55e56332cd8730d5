// The report of a plug-in that crashes the tool, and the handlers that make it.
#pragma once

#include "text/FixedLine.h"

namespace tessaryn::tool {

// Installs, once at start-up, handlers for the crashes a plug-in can cause: a bad memory
// access, a bus error, an illegal instruction, an arithmetic fault, an abort, a stack overflow
// included. The plug-in's crash ends the tool, once the pending temporary output files are
// removed, with one line on standard error and status 1:
// - on any thread while a plug-in call runs: "tessaryn-host: plug-in PATH: FUNCTION crashed:
//   KIND", FUNCTION being "loading" or "unloading" for the library's own start-up and end;
// - at an instruction of the loaded plug-in's code: "... plug-in PATH crashed in its own code:
//   KIND";
// - on a thread other than the tool's main thread while a plug-in is loaded (the tool starts
//   none then): "... plug-in PATH crashed on a thread it started: KIND".
// KIND is the crash's name (system/CrashNames.h): "SIGSEGV (segmentation fault)".
// A crash anywhere else is left to the platform's default. The check's probe processes install
// their own handlers over these.
void ReportPluginCrashes();

// What a plug-in replaced of the handlers that ReportPluginCrashes installed: "handler of
// SIGSEGV (segmentation fault)" for the first crash signal handled otherwise now, "unhandled-
// exception filter" on Windows; empty when they are the tool's own. Changes nothing. Safe on
// any thread.
FixedLine ReplacedCrashHandler();

}  // namespace tessaryn::tool
