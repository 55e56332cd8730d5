// Looks at the tool's crash handlers while a plug-in may run, and ends the run once one is
// replaced.
#include "crash/CrashHandlerWatch.h"

#include <chrono>

#include "crash/CrashReport.h"
#include "crash/PluginEnding.h"
#include "standin/PluginCallMark.h"
#include "system/EndProcess.h"

namespace tessaryn::tool {

namespace {

// Often enough that a fault loop ends within a second, rarely enough to cost nothing.
constexpr std::chrono::milliseconds kLookEvery{100};

// Ends the tool when a crash handler is no longer the tool's; returns otherwise.
void Look() {
    FixedLine replaced = ReplacedCrashHandler();
    if (replaced.length == 0) {
        return;
    }
    standin::PluginCallPlace place = standin::AnyPluginCall();
    if (place.path == nullptr) {
        // The latest call's strings are the loaded library's, alive while it is loaded.
        place = standin::LatestPluginCall();
        if (place.path == nullptr || place.path != standin::LoadedPlugin()) {
            return;
        }
    }
    EndForPlugin(place.path, place.function,
                 {" replaced the tool's ", replaced.Terminated(), ", which reports its crashes"});
}

#if defined(_WIN32)
// The thread that calls the plug-in ended without a word, as a stack overflow ends it under
// wine: the run cannot finish, and a status of 0 would say it did.
[[noreturn]] void EndWithoutMainThread() {
    const standin::PluginCallPlace place = standin::AnyPluginCall();
    if (place.path != nullptr) {
        EndForPlugin(place.path, place.function,
                     {" crashed: the thread that called it ended without a report"});
    }
    EndProcess(1);
}
#endif

}  // namespace

CrashHandlerWatch::CrashHandlerWatch()
    :
#if defined(_WIN32)
      mainThread_(CallingThread()),
#endif
      thread_([this] {
          std::unique_lock<std::mutex> held(lock_);
          while (!wake_.wait_for(held, kLookEvery, [this] { return stopping_; })) {
#if defined(_WIN32)
              if (int code = 0; ThreadEnded(mainThread_, code)) {
                  EndWithoutMainThread();
              }
#endif
              Look();
          }
      }) {
}

CrashHandlerWatch::~CrashHandlerWatch() {
    Stop();
}

void CrashHandlerWatch::Stop() {
    {
        const std::lock_guard<std::mutex> held(lock_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void CrashHandlerWatch::Finish() {
    Stop();
    Look();
}

}  // namespace tessaryn::tool
