/*
 * Ends the process with one line on standard error that names the plug-in, and turns an exit call
 * it makes into such an ending. OnExit looks for a marked call on its own thread, then on any
 * thread, and last for a thread that is not the main one; EndForPlugin does not return.
 * NoteMainThread must have run before OnMainThread can tell the threads apart.
 */
#include "crash/PluginEnding.h"

#include <atomic>
#include <cstdlib>

#include "output/PendingTemporaries.h"
#include "text/FixedLine.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace tessaryn::tool {

namespace {

// -1 matches no thread id, so OnMainThread answers false everywhere until NoteMainThread has run.
std::atomic<long long> g_mainThread{-1};

long long ThisThread() {
#if defined(_WIN32)
    return static_cast<long long>(GetCurrentThreadId());
#else
    return static_cast<long long>(syscall(SYS_gettid));
#endif
}

void WriteToStandardError(const FixedLine& line) {
#if defined(_WIN32)
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.text, static_cast<DWORD>(line.length), &written,
              nullptr);
#else
    const char* next = line.text;
    size_t left = line.length;
    // write may take only part of the line, so the rest is sent again; zero or an error gives up.
    while (left > 0) {
        const ssize_t wrote = write(STDERR_FILENO, next, left);
        if (wrote <= 0) {
            break;
        }
        next += wrote;
        left -= static_cast<size_t>(wrote);
    }
#endif
}

void OnExit() {
    standin::PluginCallPlace place = standin::CurrentPluginCall();
    if (!InPluginCall(place)) {
        place = standin::AnyPluginCall();
    }
    if (InPluginCall(place)) {
        EndForPlugin(place.path, place.function, {" called exit before the run was done"});
    }
    const char* loaded = standin::LoadedPlugin();
    if (loaded != nullptr && !OnMainThread()) {
        EndForPlugin(loaded, nullptr,
                     {" called exit on a thread it started, before the run was done"});
    }
}

}  // namespace

bool InPluginCall(const standin::PluginCallPlace& place) {
    return place.path != nullptr && place.function != nullptr;
}

void EndForPlugin(const char* path, const char* function,
                  std::initializer_list<const char*> words) {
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
    WriteToStandardError(line);
#if defined(_WIN32)
    TerminateProcess(GetCurrentProcess(), 1);
#endif
    // _exit runs no exit handlers, so ending from inside OnExit does not start them again.
    _exit(1);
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
