// The signal handlers for crashes, on a stack of their own.
#pragma once

#if !defined(_WIN32)

#include <signal.h>

namespace tessaryn::tool {

// Installs `handler` for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT, to run on a stack of its
// own so that a stack overflow reaches it too. The stack is the calling thread's: the thread
// that calls plug-ins.
void HandleCrashSignals(void (*handler)(int, siginfo_t*, void*));

}  // namespace tessaryn::tool

#endif
