// Installs the crash signal handlers on an alternate stack.
#include "system/CrashSignals.h"

#include <initializer_list>

#if !defined(_WIN32)

namespace tessaryn::tool {

void HandleCrashSignals(void (*handler)(int, siginfo_t*, void*)) {
    static char alternateStack[1 << 16];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace tessaryn::tool

#endif
