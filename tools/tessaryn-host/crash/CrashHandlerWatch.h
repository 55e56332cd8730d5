// The watch that keeps a run from going on once a plug-in took over the tool's crash handlers.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace tessaryn::tool {

// A thread of the tool's that looks, ten times a second while it lives, whether the crash
// handlers of ReportPluginCrashes are still the tool's own. Once a plug-in replaced one (as a
// runtime with a collector does, or a handler that returns from a fault it cannot mend, which
// then recurs for ever and keeps the call from ending), a crash of the plug-in would no longer
// be reported and might never end: the watch ends the tool as EndForPlugin does, naming the
// plug-in and the function that runs, or else the one that ran last: "tessaryn-host: plug-in
// PATH: FUNCTION replaced the tool's handler of SIGSEGV (segmentation fault), which reports its
// crashes". The calls themselves pay nothing for it.
class CrashHandlerWatch {
  public:
    CrashHandlerWatch();
    // Stops the thread, if Finish has not.
    ~CrashHandlerWatch();
    CrashHandlerWatch(const CrashHandlerWatch&) = delete;
    CrashHandlerWatch& operator=(const CrashHandlerWatch&) = delete;

    // Stops the thread and looks once more, on the calling thread, so that a replacement that
    // a plug-in made between two looks ends the run all the same.
    void Finish();

  private:
    void Stop();

#if defined(_WIN32)
    // The thread that calls the plug-in: the process ends with it (EndAfterThread).
    intptr_t mainThread_;
#endif
    std::mutex lock_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace tessaryn::tool
