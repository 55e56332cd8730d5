#include "crash/StopSignals.h"

#include <csignal>
#include <initializer_list>

#include "output/PendingTemporaries.h"
#include "system/EndProcess.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace tessaryn::tool {

namespace {

#if defined(_WIN32)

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

#endif

}  // namespace

void RemoveTemporariesWhenStopped() {
#if defined(_WIN32)
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        sigaction(signal, nullptr, &previous);
        if (previous.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = OnStop;
        sigfillset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

}  // namespace tessaryn::tool
