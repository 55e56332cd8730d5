// Installs the crash signal handlers on an alternate stack, and tells when they were replaced.
#include "system/CrashSignals.h"

#if !defined(_WIN32)

namespace tessaryn::tool {

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kCrashFlags = SA_SIGINFO | SA_ONSTACK;

}  // namespace

void HandleCrashSignals(void (*handler)(int, siginfo_t*, void*)) {
    static char alternateStack[1 << 16];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    RestoreCrashSignals(handler);
}

void RestoreCrashSignals(void (*handler)(int, siginfo_t*, void*)) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = kCrashFlags;
    sigemptyset(&action.sa_mask);
    for (int signal : kCrashSignals) {
        sigaction(signal, &action, nullptr);
    }
}

int ReplacedCrashSignal(void (*handler)(int, siginfo_t*, void*)) {
    for (int signal : kCrashSignals) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        // Other flags, such as the C library's SA_RESTORER, are not the tool's to decide.
        if ((current.sa_flags & kCrashFlags) != kCrashFlags ||
            (current.sa_flags & SA_RESETHAND) != 0 || current.sa_sigaction != handler) {
            return signal;
        }
    }
    return 0;
}

}  // namespace tessaryn::tool

#endif
