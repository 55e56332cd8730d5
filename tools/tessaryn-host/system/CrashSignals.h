// The signal handlers for crashes, on a stack of their own.
#pragma once

#if !defined(_WIN32)

#include <signal.h>

namespace tessaryn::tool {

// Installs `handler` for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT, to run on a stack of its
// own so that a stack overflow reaches it too. The stack is the calling thread's: the thread
// that calls plug-ins.
void HandleCrashSignals(void (*handler)(int, siginfo_t*, void*));

// The first of those signals whose handling is no longer what HandleCrashSignals(handler) set
// (another handler, or other flags: a plug-in's own, as a runtime with a collector installs),
// or 0 when every one is. Reads only; safe on any thread.
int ReplacedCrashSignal(void (*handler)(int, siginfo_t*, void*));

// Puts `handler` back on those signals as HandleCrashSignals set it, from any thread: the
// alternate stack stays the one of the thread that installed it.
void RestoreCrashSignals(void (*handler)(int, siginfo_t*, void*));

}  // namespace tessaryn::tool

#endif
