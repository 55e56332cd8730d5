// A probe process on Linux: forked into a group of its own (into namespaces of its own where the
// kernel allows), read through pipes, ended with it.
#include "probe/ProbeProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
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
#include <functional>
#include <iostream>
#include <map>
#include <thread>
#include <utility>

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

// A pipe whose ends are closed on exec; false when there is none.
bool OpenPipe(int (&ends)[2]) {
    return pipe2(ends, O_CLOEXEC) == 0;
}

void ClosePipe(int (&ends)[2]) {
    close(ends[0]);
    close(ends[1]);
}

// The probe's user namespace maps this process's user and group to themselves, so that the
// probe loads the file and reads whatever it could read before. 0, or why the kernel refused.
int MapIdentity(pid_t reaper) {
    const std::string folder = "/proc/" + std::to_string(reaper) + "/";
    const std::string user = std::to_string(geteuid());
    const std::string group = std::to_string(getegid());
    // The group map of a user without privileges is accepted only once setgroups is denied.
    const std::pair<const char*, std::string> writes[] = {{"uid_map", user + " " + user + " 1"},
                                                          {"setgroups", "deny"},
                                                          {"gid_map", group + " " + group + " 1"}};
    for (const auto& [name, text] : writes) {
        const int fd = open((folder + name).c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            return errno;
        }
        const bool written =
            write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        const int error = errno;
        close(fd);
        if (!written) {
            return error != 0 ? error : EIO;
        }
    }
    return 0;
}

// The first process of the probe's PID namespace. A namespace's first process ignores every
// signal it has no handler for, which would keep a probe's own SIGABRT or SIGSEGV from ending
// it: the probe proper is its child. It passes on the probe's wait status as it is, reaps what
// the plug-in leaves (orphans of the namespace come to it), and ends once nothing else is left,
// so that the checking process sees what is left running before it ends the namespace by
// ending the reaper.
[[noreturn]] void RunReaper(int (&go)[2], int (&status)[2], const std::function<int()>& probe) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    close(go[1]);
    close(status[0]);
    // No byte: the checking process ended, or could not map the user, before the probe began.
    char byte = 0;
    if (read(go[0], &byte, 1) != 1) {
        tool::EndProcess(1);
    }
    close(go[0]);
    for (int which : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(which, SIG_DFL);
    }
    const pid_t started = fork();
    if (started == 0) {
        close(status[1]);
        tool::EndProcess(probe());
    }
    if (started < 0) {
        tool::EndProcess(1);
    }
    for (;;) {
        int ending = 0;
        const pid_t ended = waitpid(-1, &ending, 0);
        if (ended == started) {
            if (write(status[1], &ending, sizeof ending) != sizeof ending) {
                tool::EndProcess(1);
            }
        } else if (ended < 0 && errno == ECHILD) {
            tool::EndProcess(0);
        }
    }
}

// Starts a reaper (RunReaper) in a new user and PID namespace, its user mapped, and lets it
// start `probe`; the reaper's pid, or -1 with errno set. `status` gets the probe's wait status.
pid_t StartInNamespaces(int (&status)[2], const std::function<int()>& probe) {
    int go[2];
    if (!OpenPipe(go)) {
        return -1;
    }
    // Not fork: the namespaces must be the child's own from its start, for it to be the first
    // process of the PID namespace.
    const long reaper = syscall(SYS_clone, CLONE_NEWUSER | CLONE_NEWPID | SIGCHLD, nullptr, nullptr,
                                nullptr, nullptr);
    if (reaper == 0) {
        RunReaper(go, status, probe);
    }
    int error = reaper < 0 ? errno : MapIdentity(static_cast<pid_t>(reaper));
    if (error == 0 && write(go[1], "g", 1) != 1) {
        error = errno;
    }
    ClosePipe(go);
    if (error != 0 && reaper > 0) {
        kill(static_cast<pid_t>(reaper), SIGKILL);
        waitpid(static_cast<pid_t>(reaper), nullptr, 0);
    }
    errno = error;
    return error == 0 ? static_cast<pid_t>(reaper) : -1;
}

// 0 where a probe can run in namespaces of its own, or why not (an errno): found once, with a
// probe that does nothing.
int NamespaceRefusal() {
    static const int refusal = [] {
        int status[2];
        if (!OpenPipe(status)) {
            return errno;
        }
        const pid_t reaper = StartInNamespaces(status, [] { return 0; });
        const int error = errno;
        close(status[1]);
        int ending = -1;
        const bool passed = reaper > 0 && read(status[0], &ending, sizeof ending) == sizeof ending;
        close(status[0]);
        if (reaper > 0) {
            waitpid(reaper, nullptr, 0);
        }
        if (reaper < 0) {
            return error;
        }
        return passed && WIFEXITED(ending) && WEXITSTATUS(ending) == 0 ? 0 : ECHILD;
    }();
    return refusal;
}

// The children of `parent`: from its own list where the kernel keeps one, else from every
// process's parent.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    const std::string task = std::to_string(parent);
    std::ifstream list("/proc/" + task + "/task/" + task + "/children");
    std::vector<pid_t> children;
    if (list) {
        for (long pid = 0; list >> pid;) {
            children.push_back(static_cast<pid_t>(pid));
        }
        return children;
    }
    for (const auto& [pid, entry] : Processes()) {
        if (entry.parent == parent) {
            children.push_back(pid);
        }
    }
    return children;
}

// The probe proper of a namespace whose reaper is `reaper`: the reaper's child that is pid 2 there
// (NSpid, the pid in each namespace from this one inward, ends in 2); -1 once it has gone.
pid_t ProbeBelow(pid_t reaper) {
    for (const pid_t pid : ChildrenOf(reaper)) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.compare(0, 6, "NSpid:") == 0) {
                if (line.size() > 2 && line.compare(line.size() - 2, 2, "\t2") == 0) {
                    return pid;
                }
                break;
            }
        }
    }
    return -1;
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

std::string IsolationNote(Isolation isolation) {
    if (isolation == Isolation::Filter) {
        return "the probes ran without namespaces of their own, as --isolation seccomp asks: "
               "only their system-call filter kept them from this process";
    }
    const int refusal = NamespaceRefusal();
    if (refusal == 0) {
        return {};
    }
    return std::string(
               "the probes ran without namespaces of their own: the kernel refused a user and "
               "PID namespace (") +
           std::strerror(refusal) + ")";
}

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
    // In the probe, beside the plug-in: its streams, its channel and its filter.
    const auto probe = [&] {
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
        return body(settings, request);
    };
    int status[2] = {-1, -1};
    const bool isolated = settings.isolation == Isolation::Automatic && NamespaceRefusal() == 0;
    pid_t child = -1;
    if (isolated) {
        if (!OpenPipe(status)) {
            ClosePipe(channel);
            ClosePipe(output);
            throw standin::HostError("cannot create the pipes of a probe process");
        }
        // The probe is the reaper's child, in a group of its own there, which its filter allows
        // it to signal; its parent-death signal follows the reaper, which follows this process.
        child = StartInNamespaces(status, [&] {
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            return probe();
        });
        close(status[1]);
        if (child < 0) {
            close(status[0]);
        }
    } else {
        const pid_t parent = getpid();
        child = fork();
        if (child == 0) {
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) {
                tool::EndProcess(1);
            }
            tool::EndProcess(probe());
        }
    }
    if (child < 0) {
        ClosePipe(channel);
        ClosePipe(output);
        throw standin::HostError(isolated ? "cannot start a probe process in namespaces of its own"
                                          : "cannot fork a probe process");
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
    if (isolated) {
        SetNonBlocking(status[0]);
        reaperStatus_ = status[0];
    }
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

bool ProbeProcess::Ended(int status) {
    if (WIFSIGNALED(status)) {
        end_ =
            "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    } else {
        exitStatus_ = WEXITSTATUS(status);
        end_ = "exit status " + std::to_string(exitStatus_);
    }
    return true;
}

bool ProbeProcess::Wait(std::chrono::milliseconds limit) {
    pollfd watched[4];
    nfds_t count = 0;
    for (intptr_t fd : {channel_, outputPipe_, exitWatch_, reaperStatus_}) {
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
    if (reaperStatus_ >= 0) {
        const ssize_t got = read(static_cast<int>(reaperStatus_), &status, sizeof status);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
            return false;
        }
        close(static_cast<int>(reaperStatus_));
        reaperStatus_ = -1;
        if (got == sizeof status) {
            return Ended(status);
        }
        // The reaper ended without passing anything on (ended itself, or could not start the
        // probe): its own end is the probe's.
    }
    const pid_t ended = waitpid(static_cast<pid_t>(process_), &status, WNOHANG);
    if (ended != static_cast<pid_t>(process_)) {
        return false;
    }
    return Ended(status);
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
        if (reaperStatus_ < 0) {
            kill(group, SIGKILL);
            Reap();
        }
        // In namespaces, the probe alone, as without them: ending the reaper would end what
        // the plug-in left running before it could be seen. A probe that has gone has its end
        // on its way; one the reaper has yet to start is looked for again.
        while (!exited_) {
            const pid_t probe = ProbeBelow(group);
            if (probe > 0) {
                kill(probe, SIGKILL);
            }
            exited_ = Wait(10ms);
        }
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
            // The reaper of the probe's namespaces is no process of the plug-in's.
            if (round == 0 && pid != group) {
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
    for (intptr_t fd : {channel_, outputPipe_, exitWatch_, reaperStatus_}) {
        if (fd >= 0) {
            close(static_cast<int>(fd));
        }
    }
}

}  // namespace tessaryn::check
