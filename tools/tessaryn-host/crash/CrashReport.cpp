#include "crash/CrashReport.h"

#include <csignal>

#include "crash/CrashSignals.h"
#include "standin/PluginCallMark.h"
#include "text/FixedLine.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tessaryn::tool {

namespace {

// Writes the line and ends the process; async-signal-safe calls alone.
[[noreturn]] void ReportCrash(const standin::PluginCallPlace& place, const char* kind) {
    FixedLine line;
    line.Add("tessaryn-host: plug-in ");
    line.Add(place.path);
    line.Add(": ");
    line.Add(place.function);
    line.Add(" crashed (");
    line.Add(kind);
    line.Add(")\n");
#if defined(_WIN32)
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.text, static_cast<DWORD>(line.length), &written,
              nullptr);
    TerminateProcess(GetCurrentProcess(), 1);
#else
    const char* next = line.text;
    size_t left = line.length;
    while (left > 0) {
        const ssize_t wrote = write(STDERR_FILENO, next, left);
        if (wrote <= 0) {
            break;
        }
        next += wrote;
        left -= static_cast<size_t>(wrote);
    }
#endif
    _exit(1);
}

bool InPluginCall(const standin::PluginCallPlace& place) {
    return place.path != nullptr && place.function != nullptr;
}

#if defined(_WIN32)

const char* ExceptionKind(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION:
            return "access violation";
        case EXCEPTION_STACK_OVERFLOW:
            return "stack overflow";
        case EXCEPTION_ILLEGAL_INSTRUCTION:
        case EXCEPTION_PRIV_INSTRUCTION:
            return "illegal instruction";
        case EXCEPTION_DATATYPE_MISALIGNMENT:
        case EXCEPTION_IN_PAGE_ERROR:
            return "bus error";
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
        case EXCEPTION_INT_OVERFLOW:
        case EXCEPTION_FLT_DIVIDE_BY_ZERO:
        case EXCEPTION_FLT_INVALID_OPERATION:
        case EXCEPTION_FLT_OVERFLOW:
        case EXCEPTION_FLT_UNDERFLOW:
        case EXCEPTION_FLT_INEXACT_RESULT:
            return "arithmetic fault";
        default:
            return "unhandled exception";
    }
}

LONG WINAPI OnException(EXCEPTION_POINTERS* pointers) {
    const standin::PluginCallPlace place = standin::CurrentPluginCall();
    if (!InPluginCall(place)) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    ReportCrash(place, ExceptionKind(pointers->ExceptionRecord->ExceptionCode));
}

// abort() raises SIGABRT through the C runtime, not as an exception. The runtime resets the
// handler before calling it, so returning lets abort end the process as it would have.
void OnAbort(int) {
    const standin::PluginCallPlace place = standin::CurrentPluginCall();
    if (InPluginCall(place)) {
        ReportCrash(place, "abort");
    }
}

#else

const char* SignalKind(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "segmentation fault";
        case SIGBUS:
            return "bus error";
        case SIGILL:
            return "illegal instruction";
        case SIGFPE:
            return "arithmetic fault";
        default:
            return "abort";
    }
}

void OnSignal(int signal, siginfo_t*, void*) {
    const standin::PluginCallPlace place = standin::CurrentPluginCall();
    if (InPluginCall(place)) {
        ReportCrash(place, SignalKind(signal));
    }
    // Not the plug-in's: the default disposition takes the signal, which stays blocked until
    // this handler returns. A fault then strikes again, with the default in place.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    raise(signal);
}

#endif

}  // namespace

void ReportPluginCrashes() {
#if defined(_WIN32)
    SetUnhandledExceptionFilter(OnException);
    std::signal(SIGABRT, OnAbort);
#else
    HandleCrashSignals(OnSignal);
#endif
}

}  // namespace tessaryn::tool
