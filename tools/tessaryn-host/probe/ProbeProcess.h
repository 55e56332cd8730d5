// A probe in a process of its own, which cannot outlive its verdict.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "probe/Frames.h"
#include "probe/ProbeRequest.h"

namespace tessaryn::check {

// A probe running in a process of its own: forked on Linux, this program started again with
// --probe on Windows. It cannot outlive its verdict:
//   - its channel is a pipe of its own, closed on exec (not inheritable on Windows), so a
//     program the plug-in starts holds no end of it; standard output and error go to another
//     pipe, whose text the report keeps as notes;
//   - the verdict comes from the probe's messages and its exit, never from an end of file that
//     a process the plug-in started could hold open;
//   - the probe runs in a process group of its own (a job object that kills on close on
//     Windows), ended as a whole with the verdict; on Linux it dies with the checking process
//     (a parent-death signal), and the checking process is a child subreaper (PrepareProbing),
//     so processes that leave the group come back to it and are ended too;
//   - on Linux, where the kernel allows it, the probe runs in a user and PID namespace of its
//     own, under a reaper that is the namespace's first process: ending the reaper ends every
//     process in the namespace, and none can leave it.
class ProbeProcess {
  public:
    // What a forked probe process runs (the check's RunProbe): it returns the process's exit
    // status. Where the probe is this program started again, its command line
    // (ProbeArguments.h) brings it to the same body.
    using Body = int (*)(const CheckSettings& settings, const ProbeRequest& request);

    ProbeProcess(const CheckSettings& settings, const ProbeRequest& request, Body body);
    // Ends the probe and whatever it left running, if Finish has not.
    ~ProbeProcess();
    ProbeProcess(const ProbeProcess&) = delete;
    ProbeProcess& operator=(const ProbeProcess&) = delete;

    enum class Next { Message, Ended, TimedOut, Garbled };
    // The next message; Ended once the probe has exited and every message it sent is read;
    // Garbled once the channel carried bytes that are no frame of this run (ChannelProblem()).
    Next Read(std::vector<std::string>& fields, std::chrono::milliseconds limit);
    const std::string& ChannelProblem() const;

    // Ends the probe if it still runs, then every process it left: those still running once
    // the probe had ended are described ("pid 1234 (sleep)"), so that they can be reported.
    std::vector<std::string> Finish();
    // How the probe ended: "exit status 3", "signal 11 (Segmentation fault)"; after Finish.
    const std::string& EndDescription() const { return end_; }
    // The probe's exit status, or -1 when a signal ended it; after Finish.
    int ExitStatus() const { return exitStatus_; }
    // What the probe wrote to standard output and error: its first 64 KiB, and how many bytes
    // in all.
    const std::string& Output() const { return output_; }
    size_t OutputBytes() const { return outputBytes_; }

  private:
    // Reads what the pipes hold without waiting; true when anything arrived.
    bool Drain();
    // Waits up to `limit` for the pipes or the probe's end; true when the probe has ended.
    bool Wait(std::chrono::milliseconds limit);
#if !defined(_WIN32)
    // Takes the probe's wait status as how it ended; true.
    bool Ended(int status);
#endif
    void Reap();
    // Keeps the first 64 KiB of what the probe wrote to standard output and error, and counts
    // every byte.
    void KeepOutput(const char* bytes, size_t count);

    // Processes left behind are ended in rounds, for those that start others as they go.
    static constexpr int kEndingRounds = 100;

    FrameReader frames_;
    intptr_t process_ = -1;
    intptr_t channel_ = -1;
    intptr_t outputPipe_ = -1;
    // A pidfd on Linux (-1 where the kernel has none); the job object on Windows.
    intptr_t exitWatch_ = -1;
    // Where the reaper of the probe's namespaces passes on how the probe ended: a pipe on Linux
    // while it has not, -1 without namespaces.
    intptr_t reaperStatus_ = -1;
    bool exited_ = false;
    bool drainedAfterExit_ = false;
    bool finished_ = false;
    std::string output_;
    size_t outputBytes_ = 0;
    std::string end_;
    int exitStatus_ = -1;
};

// Makes this process the child subreaper of everything it starts (Linux; nothing elsewhere),
// and has an interrupt or termination of it end the probe that runs.
void PrepareProbing();

}  // namespace tessaryn::check
