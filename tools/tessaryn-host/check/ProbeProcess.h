#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "check/Probe.h"

namespace tessaryn::check {

// A probe running in a process of its own: forked on Linux, this program started again with
// --probe on Windows. Its lines are read on a thread, so that the reader can wait for the next
// one with a time limit.
class ProbeProcess {
  public:
    ProbeProcess(const CheckSettings& settings, const ProbeRequest& request);
    // Kills the process if it still runs.
    ~ProbeProcess();
    ProbeProcess(const ProbeProcess&) = delete;
    ProbeProcess& operator=(const ProbeProcess&) = delete;

    enum class Next { Line, Ended, TimedOut };
    // The next line, or Ended once the process has closed its end and every line is read.
    Next Read(std::string& line, std::chrono::milliseconds limit);

    void Kill();
    // How the process ended: "exit status 3", "signal 11 (Segmentation fault)"; waits for it.
    std::string EndDescription();

  private:
    // Reads the pipe to its end on the reader thread, handing over each whole line.
    void ReadLines();
    void Deliver(std::string& pending, const char* bytes, size_t count);
    void Close();
    void CloseHandles();

    intptr_t process_;
    intptr_t readEnd_;
    std::thread reader_;
    std::mutex lock_;
    std::condition_variable arrived_;
    std::deque<std::string> lines_;
    bool closed_ = false;
    bool reaped_ = false;
    std::string end_;
};

}  // namespace tessaryn::check
