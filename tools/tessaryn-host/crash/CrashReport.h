#pragma once

namespace tessaryn::tool {

// Installs, once at start-up, handlers for the crashes a plug-in can cause: a bad memory
// access, a bus error, an illegal instruction, an arithmetic fault, an abort, a stack overflow
// included. A crash inside a marked plug-in call ends the tool with one line on standard
// error, "tessaryn-host: plug-in PATH: FUNCTION crashed (KIND)", and status 1. A crash
// anywhere else is left to the platform's default. The check's probe processes install their
// own handlers over these.
void ReportPluginCrashes();

}  // namespace tessaryn::tool
