#include "crash/CrashReport.h"

#include <csignal>

#include "crash/CrashSignals.h"
#include "crash/PluginEnding.h"
#include "standin/PluginCallMark.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <ucontext.h>
#endif

namespace tessaryn::tool {

namespace {

// The plug-in's crash, if it is one: a call running on this thread or any other, code of the
// plug-in at `address`, or a thread other than the tool's own while a plug-in is loaded.
// Ends the process with the report; returns when the crash is not the plug-in's.
void ReportIfPlugin(const char* kind, uintptr_t address) {
    standin::PluginCallPlace place = standin::CurrentPluginCall();
    if (!InPluginCall(place)) {
        place = standin::AnyPluginCall();
    }
    if (InPluginCall(place)) {
        EndForPlugin(place.path, place.function, {" crashed (", kind, ")"});
    }
    if (const char* path = standin::PluginOwningCode(address)) {
        EndForPlugin(path, nullptr, {" crashed (", kind, ") in its own code"});
    }
    const char* loaded = standin::LoadedPlugin();
    if (loaded != nullptr && !OnMainThread()) {
        EndForPlugin(loaded, nullptr, {" crashed (", kind, ") on a thread it started"});
    }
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
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    ReportIfPlugin(ExceptionKind(record.ExceptionCode),
                   reinterpret_cast<uintptr_t>(record.ExceptionAddress));
    return EXCEPTION_CONTINUE_SEARCH;
}

// abort() raises SIGABRT through the C runtime, not as an exception. The runtime resets the
// handler before calling it, so returning lets abort end the process as it would have.
void OnAbort(int) {
    ReportIfPlugin("abort", 0);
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

// The address of the instruction that faulted.
uintptr_t FaultingInstruction(void* context) {
    const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
    return static_cast<uintptr_t>(machine->gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(machine->pc);
#else
    static_cast<void>(machine);
    return 0;
#endif
}

void OnSignal(int signal, siginfo_t*, void* context) {
    ReportIfPlugin(SignalKind(signal), FaultingInstruction(context));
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
    NoteMainThread();
#if defined(_WIN32)
    SetUnhandledExceptionFilter(OnException);
    std::signal(SIGABRT, OnAbort);
#else
    HandleCrashSignals(OnSignal);
#endif
}

}  // namespace tessaryn::tool
