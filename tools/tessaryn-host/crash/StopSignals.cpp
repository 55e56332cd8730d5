// The interrupt, termination and console handlers that remove the temporary files and end the tool.
#include "crash/StopSignals.h"

#include <csignal>
#include <initializer_list>
#include <iostream>
#include <string>

#include "text/MessageText.h"

#include "output/PendingTemporaries.h"
#include "system/EndProcess.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace tessaryn::tool {

namespace {

#if defined(_WIN32)

// Removes the pending temporary files and ends the process with a status for the stop that came,
// from a console handler on Windows and from signal handlers elsewhere. Installation stores each
// signal's action in g_stopSignals; KeepStopSignals later compares the live handlers with that
// table and puts back those that differ. StopSignalKeeper calls it at construction, after plug-in
// calls and at Finish, so on POSIX systems the installation must come first.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    RemoveTemporaries();
    // Runs on a thread of its own while the main thread goes on: EndProcess ends every thread.
    EndProcess(event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? 130 : 129);
}

#else

void OnStop(int signal) {
    RemoveTemporaries();
    EndProcess(128 + signal);
}

struct StopSignal {
    int number;
    const char* name;
    // What the tool set: OnStop, or SIG_IGN for a signal ignored when it started.
    struct sigaction action;
    bool noted;
};

StopSignal g_stopSignals[] = {
    {SIGINT, "SIGINT", {}, false}, {SIGTERM, "SIGTERM", {}, false}, {SIGHUP, "SIGHUP", {}, false}};
bool g_installed = false;

#endif

}  // namespace

void RemoveTemporariesWhenStopped() {
#if defined(_WIN32)
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
    for (StopSignal& stop : g_stopSignals) {
        struct sigaction previous {};
        sigaction(stop.number, nullptr, &previous);
        // sa_handler means something only without SA_SIGINFO, since it may share its storage with
        // sa_sigaction.
        const bool ignored =
            (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN;
        stop.action = {};
        stop.action.sa_handler = ignored ? SIG_IGN : OnStop;
        // Blocks the other signals while OnStop runs, so that a second stop cannot interrupt the
        // removal halfway.
        sigfillset(&stop.action.sa_mask);
        sigaction(stop.number, &stop.action, nullptr);
    }
    g_installed = true;
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

void KeepStopSignals(const char* pluginPath, const char* function) {
#if defined(_WIN32)
    (void)pluginPath;
    (void)function;
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
    // Before the installation the table's actions are still zeroed and must not be put in place.
    if (!g_installed) {
        return;
    }
    for (StopSignal& stop : g_stopSignals) {
        struct sigaction current {};
        sigaction(stop.number, nullptr, &current);
        if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == stop.action.sa_handler) {
            continue;
        }
        sigaction(stop.number, &stop.action, nullptr);
        // The handler goes back each time, but the note is written once a signal, however often it
        // is replaced.
        if (!stop.noted) {
            stop.noted = true;
            std::cerr << "tessaryn-host: note: plug-in " << Printable(pluginPath)
                      << (function != nullptr ? ": " + Printable(function) : std::string())
                      << " replaced the tool's handler of " << stop.name
                      << (function != nullptr ? "" : " at load") << "; the tool's own is back\n";
        }
    }
#endif
}

StopSignalKeeper::StopSignalKeeper(const char* pluginPath)
    : pluginPath_(pluginPath), nextRead_(std::chrono::steady_clock::now()) {
    KeepStopSignals(pluginPath_, nullptr);
}

void StopSignalKeeper::AfterCall(const char* function) {
    // Kept even when the read below is skipped, so that Finish can name the latest call.
    lastFunction_ = function;
    const auto now = std::chrono::steady_clock::now();
    if (now < nextRead_) {
        return;
    }
    nextRead_ = now + std::chrono::milliseconds(1);
    KeepStopSignals(pluginPath_, function);
}

void StopSignalKeeper::Finish() {
    KeepStopSignals(pluginPath_, lastFunction_);
}

}  // namespace tessaryn::tool
