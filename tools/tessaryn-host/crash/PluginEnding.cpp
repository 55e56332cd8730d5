// Blames a crash or an exit on the plug-in when its code or call was running, and ends the tool.
#include "crash/PluginEnding.h"

#include <atomic>
#include <cstdlib>

#include "output/PendingTemporaries.h"
#include "standin/PluginCallMark.h"
#include "system/EndProcess.h"
#include "system/WriteAll.h"
#include "text/FixedLine.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace tessaryn::tool {

namespace {

std::atomic<long long> g_mainThread{-1};
// The thread that is ending the process for a plug-in, once one is.
std::atomic<long long> g_endingThread{-1};

long long ThisThread() {
#if defined(_WIN32)
    return static_cast<long long>(GetCurrentThreadId());
#else
    return static_cast<long long>(syscall(SYS_gettid));
#endif
}

void OnExit() {
    const PluginBlame blame = BlamePlugin(0);
    if (blame.reason == PluginBlame::Reason::Call) {
        EndForPlugin(blame.path, blame.function, {" called exit before the run was done"});
    }
    if (blame.reason == PluginBlame::Reason::OwnThread) {
        EndForPlugin(blame.path, nullptr,
                     {" called exit on a thread it started, before the run was done"});
    }
}

}  // namespace

PluginBlame BlamePlugin(uintptr_t faultAddress) {
    const auto inCall = [](const standin::PluginCallPlace& place) {
        return place.path != nullptr && place.function != nullptr;
    };
    standin::PluginCallPlace place = standin::CurrentPluginCall();
    if (!inCall(place)) {
        place = standin::AnyPluginCall();
    }
    if (inCall(place)) {
        return {PluginBlame::Reason::Call, place.path, place.function};
    }
    if (const char* path = standin::PluginOwningCode(faultAddress)) {
        return {PluginBlame::Reason::OwnCode, path, nullptr};
    }
    const char* loaded = standin::LoadedPlugin();
    if (loaded != nullptr && !OnMainThread()) {
        return {PluginBlame::Reason::OwnThread, loaded, nullptr};
    }
    return {};
}

void EndForPlugin(const char* path, const char* function,
                  std::initializer_list<const char*> words) {
    // One line, from the first thread to get here: a crash that meets the crash handler watch,
    // or two threads of the plug-in's, would write two.
    long long none = -1;
    if (!g_endingThread.compare_exchange_strong(none, ThisThread()) && none != ThisThread()) {
        for (;;) {
#if defined(_WIN32)
            Sleep(INFINITE);
#else
            pause();
#endif
        }
    }
    RemoveTemporaries();
    FixedLine line;
    line.Add("tessaryn-host: plug-in ");
    line.AddPrintable(path);
    if (function != nullptr) {
        line.Add(": ");
        line.AddPrintable(function);
    }
    for (const char* word : words) {
        line.Add(word);
    }
    line.Add("\n");
    WriteAll(StandardError(), line.text, line.length);
    EndProcess(1);
}

void NoteMainThread() {
    g_mainThread.store(ThisThread());
}

bool OnMainThread() {
    return ThisThread() == g_mainThread.load();
}

void ReportPluginExits() {
    // The static is initialised once, so calling this again does not register OnExit twice.
    static const bool registered = std::atexit(OnExit) == 0;
    static_cast<void>(registered);
}

}  // namespace tessaryn::tool
