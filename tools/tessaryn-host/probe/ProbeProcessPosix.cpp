// A probe process on Linux: forked into a group of its own, read through pipes, ended with it.
#include "probe/ProbeProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>

#include "probe/Channel.h"
#include "probe/ProbeReach.h"
#include "standin/HostError.h"
#include "system/EndProcess.h"

namespace tessaryn::check {

using namespace std::chrono_literals;

namespace {

// The probe running now, and an interrupt or termination of this process that came while it
// ran: the probe's group is ended at once, the processes that left it once the read loop sees
// the signal (Finish), and then the signal takes its course.
std::atomic<pid_t> g_running{0};
std::atomic<int> g_interrupt{0};

void EndBySignal(int which) {
    std::signal(which, SIG_DFL);
    raise(which);
}

void OnInterrupt(int which) {
    const pid_t running = g_running.load();
    if (running <= 0) {
        EndBySignal(which);
        return;
    }
    kill(-running, SIGKILL);
    kill(running, SIGKILL);
    g_interrupt.store(which);
}

struct ProcessEntry {
    pid_t parent;
    char state;
    std::string name;
};

// Every process of the machine that can be seen: its parent, state and name.
std::map<pid_t, ProcessEntry> Processes() {
    std::map<pid_t, ProcessEntry> processes;
    DIR* folder = opendir("/proc");
    if (folder == nullptr) {
        return processes;
    }
    while (const dirent* item = readdir(folder)) {
        char* end = nullptr;
        const long pid = std::strtol(item->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') {
            continue;
        }
        std::ifstream stat(std::string("/proc/") + item->d_name + "/stat");
        std::string text;
        std::getline(stat, text);
        // "pid (name) state parent ...": the name may hold spaces and parentheses.
        const size_t open = text.find('(');
        const size_t close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 > text.size()) {
            continue;
        }
        ProcessEntry entry;
        entry.name = text.substr(open + 1, close - open - 1);
        entry.state = text[close + 2];
        entry.parent = static_cast<pid_t>(std::strtol(text.c_str() + close + 4, nullptr, 10));
        processes[static_cast<pid_t>(pid)] = entry;
    }
    closedir(folder);
    return processes;
}

// The live processes below this one; as a child subreaper it is the ancestor of every process
// that its probes started, wherever they went.
std::vector<std::pair<pid_t, std::string> > Descendants() {
    const std::map<pid_t, ProcessEntry> processes = Processes();
    std::vector<pid_t> below{getpid()};
    std::vector<std::pair<pid_t, std::string> > found;
    for (size_t at = 0; at < below.size(); ++at) {
        for (const auto& [pid, entry] : processes) {
            if (entry.parent == below[at]) {
                below.push_back(pid);
                if (entry.state != 'Z' && entry.state != 'X') {
                    found.emplace_back(pid, entry.name);
                }
            }
        }
    }
    return found;
}

void ReapChildren() {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

void SetNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Reads what the descriptor holds without waiting; closes it (-1) at its end.
bool ReadAvailable(intptr_t& fd, std::string& into) {
    bool any = false;
    while (fd >= 0 && into.size() < kLongestPayload + 64) {
        char buffer[4096];
        const ssize_t got = read(static_cast<int>(fd), buffer, sizeof buffer);
        if (got > 0) {
            into.append(buffer, static_cast<size_t>(got));
            any = true;
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            close(static_cast<int>(fd));
            fd = -1;
        } else if (errno == EAGAIN) {
            break;
        }
    }
    return any;
}

}  // namespace

void PrepareProbing() {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    // A probe runs as the same user: only this keeps it from tracing this process or reading
    // its memory through /proc.
    prctl(PR_SET_DUMPABLE, 0);
    for (int which : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(which, OnInterrupt);
    }
}

ProbeProcess::ProbeProcess(const CheckSettings& settings, const ProbeRequest& request, Body body)
    : frames_(settings.token) {
    int channel[2];
    int output[2];
    if (pipe2(channel, O_CLOEXEC) != 0) {
        throw standin::HostError("cannot create the pipes of a probe process");
    }
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(channel[0]);
        close(channel[1]);
        throw standin::HostError("cannot create the pipes of a probe process");
    }
    // Whatever waits in the output buffers would otherwise be written by the child too.
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        throw standin::HostError("cannot fork a probe process");
    }
    if (child == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            tool::EndProcess(1);
        }
        for (int which : {SIGINT, SIGTERM, SIGHUP}) {
            std::signal(which, SIG_DFL);
        }
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        dup2(output[1], STDERR_FILENO);
        close(nothing);
        close(output[0]);
        close(output[1]);
        close(channel[0]);
        OpenChannel(channel[1], settings.token);
        // Where the kernel refuses the filter, the check's notes say so (ProbeReachNote).
        KeepProbeInside();
        tool::EndProcess(body(settings, request));
    }
    setpgid(child, child);
    g_running.store(child);
    close(channel[1]);
    close(output[1]);
    SetNonBlocking(channel[0]);
    SetNonBlocking(output[0]);
    process_ = child;
    channel_ = channel[0];
    outputPipe_ = output[0];
#if defined(SYS_pidfd_open)
    exitWatch_ = syscall(SYS_pidfd_open, child, 0);
#endif
}

bool ProbeProcess::Drain() {
    std::string bytes;
    const bool channelAny = ReadAvailable(channel_, bytes);
    frames_.Add(bytes.data(), bytes.size());
    bytes.clear();
    const bool outputAny = ReadAvailable(outputPipe_, bytes);
    KeepOutput(bytes.data(), bytes.size());
    return channelAny || outputAny;
}

bool ProbeProcess::Wait(std::chrono::milliseconds limit) {
    pollfd watched[3];
    nfds_t count = 0;
    for (intptr_t fd : {channel_, outputPipe_, exitWatch_}) {
        if (fd >= 0) {
            watched[count++] = {static_cast<int>(fd), POLLIN, 0};
        }
    }
    // Without a pidfd the probe's end is looked for every few milliseconds.
    const auto wait = exitWatch_ >= 0 ? limit : std::min<std::chrono::milliseconds>(limit, 5ms);
    poll(watched, count, static_cast<int>(wait.count()));
    if (g_interrupt.load() != 0) {
        Finish();
    }
    int status = 0;
    const pid_t ended = waitpid(static_cast<pid_t>(process_), &status, WNOHANG);
    if (ended != static_cast<pid_t>(process_)) {
        return false;
    }
    if (WIFSIGNALED(status)) {
        end_ =
            "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    } else {
        exitStatus_ = WEXITSTATUS(status);
        end_ = "exit status " + std::to_string(exitStatus_);
    }
    return true;
}

void ProbeProcess::Reap() {
    while (!exited_) {
        exited_ = Wait(100ms);
    }
}

std::vector<std::string> ProbeProcess::Finish() {
    std::vector<std::string> left;
    if (finished_) {
        return left;
    }
    finished_ = true;
    const pid_t group = static_cast<pid_t>(process_);
    if (!exited_) {
        kill(group, SIGKILL);
        Reap();
    }
    g_running.store(0);
    // Whatever still runs now was started by the plug-in and outlived its probe.
    for (int round = 0; round < kEndingRounds; ++round) {
        const std::vector<std::pair<pid_t, std::string> > below = Descendants();
        if (below.empty()) {
            break;
        }
        kill(-group, SIGKILL);
        for (const auto& [pid, name] : below) {
            if (round == 0) {
                left.push_back("pid " + std::to_string(pid) + " (" + name + ")");
            }
            kill(pid, SIGKILL);
        }
        std::this_thread::sleep_for(1ms);
        ReapChildren();
    }
    ReapChildren();
    if (g_interrupt.load() != 0) {
        EndBySignal(g_interrupt.load());
    }
    return left;
}

ProbeProcess::~ProbeProcess() {
    Finish();
    for (intptr_t fd : {channel_, outputPipe_, exitWatch_}) {
        if (fd >= 0) {
            close(static_cast<int>(fd));
        }
    }
}

}  // namespace tessaryn::check
