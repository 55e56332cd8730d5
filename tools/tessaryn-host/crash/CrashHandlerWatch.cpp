// Looks at the tool's crash handlers while a plug-in may run, and ends the run once one is
// replaced.
#include "crash/CrashHandlerWatch.h"

#include <chrono>

#include "crash/CrashReport.h"
#include "crash/PluginEnding.h"
#include "standin/PluginCallMark.h"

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

}  // namespace

CrashHandlerWatch::CrashHandlerWatch()
    : thread_([this] {
          std::unique_lock<std::mutex> held(lock_);
          while (!wake_.wait_for(held, kLookEvery, [this] { return stopping_; })) {
              Look();
          }
      }) {}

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
