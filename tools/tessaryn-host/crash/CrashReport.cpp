// The handlers that report a crash inside the plug-in, on Windows and on POSIX systems.
#include "crash/CrashReport.h"

#include <csignal>

#include "crash/PluginEnding.h"
#include "system/CrashNames.h"
#include "system/CrashSignals.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <ucontext.h>
#endif

namespace tessaryn::tool {

namespace {

// The plug-in's crash, if it is one (BlamePlugin): ends the process with the report; returns
// when the crash is not the plug-in's.
void ReportIfPlugin(FixedLine kind, uintptr_t address) {
    const PluginBlame blame = BlamePlugin(address);
    switch (blame.reason) {
        case PluginBlame::Reason::Call:
            EndForPlugin(blame.path, blame.function, {" crashed: ", kind.Terminated()});
        case PluginBlame::Reason::OwnCode:
            EndForPlugin(blame.path, nullptr, {" crashed in its own code: ", kind.Terminated()});
        case PluginBlame::Reason::OwnThread:
            EndForPlugin(blame.path, nullptr,
                         {" crashed on a thread it started: ", kind.Terminated()});
        case PluginBlame::Reason::None:
            return;
    }
}

#if defined(_WIN32)

LONG WINAPI OnException(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    ReportIfPlugin(ExceptionName(record.ExceptionCode),
                   reinterpret_cast<uintptr_t>(record.ExceptionAddress));
    return EXCEPTION_CONTINUE_SEARCH;
}

// abort() raises SIGABRT through the C runtime, not as an exception. The runtime resets the
// handler before calling it, so returning lets abort end the process as it would have.
void OnAbort(int) {
    ReportIfPlugin(SignalName(SIGABRT), 0);
}

#else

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
    ReportIfPlugin(SignalName(signal), FaultingInstruction(context));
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

FixedLine ReplacedCrashHandler() {
    FixedLine words;
#if defined(_WIN32)
    // Reading the filter means setting it: the plug-in's goes straight back, so that a fault
    // loop under it goes on until the run ends, rather than its next fault racing the end.
    const LPTOP_LEVEL_EXCEPTION_FILTER current = SetUnhandledExceptionFilter(OnException);
    if (current != OnException) {
        SetUnhandledExceptionFilter(current);
        words.Add("unhandled-exception filter");
    }
#else
    if (const int signal = ReplacedCrashSignal(OnSignal)) {
        words.Add("handler of ");
        words.Add(SignalName(signal).Terminated());
    }
#endif
    return words;
}

}  // namespace tessaryn::tool
