/*
 * Starts one probe in a process of its own, gathers what it sends over two pipes and sees to its
 * end. There is one half for Windows and one for Linux, and both share the reading loop at the
 * bottom. That loop tries the frames already received, drains the pipes, and only then waits for
 * more bytes or for the probe's end. Finish kills what still runs and names what the probe left
 * behind; the destructor calls it too, so it does its work once. PrepareProbing has to run before
 * the first probe is started.
 */
#include "check/ProbeProcess.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <thread>

#include "check/Channel.h"
#include "standin/HostError.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#endif

namespace tessaryn::check {

namespace {

using namespace std::chrono_literals;

// Text beyond this is dropped, while outputBytes_ still counts it.
constexpr size_t kKeptOutput = 64 * 1024;
// Processes left behind are ended in rounds, for those that start others as they go.
constexpr int kEndingRounds = 100;

// With 65,000 bytes kept and 1,000 arriving, 65,536 - 65,000 leaves room for 536. The inner min
// keeps the unsigned subtraction from wrapping.
void Keep(std::string& output, const char* bytes, size_t count) {
    output.append(bytes, std::min(count, kKeptOutput - std::min(kKeptOutput, output.size())));
}

}  // namespace

#if defined(_WIN32)

namespace {

std::string ProgramPath() {
    char buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    return std::string(buffer, length);
}

// The members are intptr_t so that one class can hold descriptors or handles.
HANDLE AsHandle(intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

// The pipe's bytes that have arrived, read without waiting; false once the pipe is broken and
// empty.
bool ReadAvailable(HANDLE pipe, std::string& into, bool& any) {
    // The bound brings the caller back even when the probe writes without pause; what is left in
    // the pipe is read by the next call.
    while (into.size() < kLongestPayload + 64) {
        DWORD available = 0;
        // ReadFile on an empty pipe would block, so the pipe is first asked how much it holds.
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
            return false;
        }
        if (available == 0) {
            return true;
        }
        char buffer[4096];
        DWORD got = 0;
        if (!ReadFile(pipe, buffer, std::min<DWORD>(available, sizeof buffer), &got, nullptr)) {
            return false;
        }
        into.append(buffer, got);
        // The flag is set but not cleared here, so Drain can pass the same one for both pipes.
        any = any || got > 0;
    }
    return true;
}

}  // namespace

void PrepareProbing() {
    // A process the plug-in starts with inherited handles must not get this program's own
    // standard handles, which whoever runs the check waits on.
    for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        SetHandleInformation(GetStdHandle(which), HANDLE_FLAG_INHERIT, 0);
    }
}

ProbeProcess::ProbeProcess(const CheckSettings& settings, const ProbeRequest& request)
    : frames_(settings.token) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE channelRead = nullptr;
    HANDLE channelWrite = nullptr;
    HANDLE outputRead = nullptr;
    HANDLE outputWrite = nullptr;
    // Both ends are created inheritable, then the reading ends are taken back, as they belong to
    // this process.
    if (!CreatePipe(&channelRead, &channelWrite, &inherit, 0) ||
        !CreatePipe(&outputRead, &outputWrite, &inherit, 1 << 16) ||
        !SetHandleInformation(channelRead, HANDLE_FLAG_INHERIT, 0) ||
        !SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0)) {
        throw standin::HostError("cannot create the pipes of a probe process");
    }
    HANDLE nul = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
    // An inherited handle has the same value in the child, so the channel can be passed as a plain
    // number.
    const std::string command = "\"" + ProgramPath() + "\" check --plugin \"" +
                                settings.pluginPath + "\" --seed " + std::to_string(settings.seed) +
                                " --threads " + std::to_string(settings.threads) + " --probe " +
                                EncodeRequest(request) + " --probe-channel " +
                                std::to_string(reinterpret_cast<uintptr_t>(channelWrite)) +
                                " --probe-token " + TokenText(settings.token);
    // CreateProcessA takes a writable, NUL-terminated buffer, which a const string does not offer.
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');

    // Only the probe's own ends are inherited.
    HANDLE inherited[] = {channelWrite, outputWrite, nul};
    // The first call has no list to fill and only reports the size that one attribute needs; the
    // second sets up the list in a buffer of that size.
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> attributes(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    InitializeProcThreadAttributeList(list, 1, 0, &size);
    // The list keeps a pointer to the array and does not copy it, so `inherited` has to live until
    // the list is deleted.
    UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                              sizeof inherited, nullptr, nullptr);
    STARTUPINFOEXA startup{};
    // The size is that of the extended structure; together with EXTENDED_STARTUPINFO_PRESENT it
    // makes the attribute list count.
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = nul;
    startup.StartupInfo.hStdOutput = outputWrite;
    startup.StartupInfo.hStdError = outputWrite;
    startup.lpAttributeList = list;

    // Every process of the probe is in the job, which ends them all when it is closed: with
    // the verdict, or when this process ends in any way.
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);

    PROCESS_INFORMATION info{};
    // A probe that faults must not open an error dialog and wait for someone to close it.
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    // Starting a process can fail for a moment on a loaded machine (seen as an internal error
    // under wine); a few tries keep that from counting against the plug-in.
    BOOL started = FALSE;
    // The pauses grow by 100 ms: 100, 200, 300 and 400, so five failed tries cost about a second.
    // No pause follows the last one.
    for (int attempt = 1; attempt <= 5 && !started; ++attempt) {
        started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE,
                                 CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                                 &startup.StartupInfo, &info);
        if (!started && attempt < 5) {
            Sleep(100 * attempt);
        }
    }
    // The child took over the error mode when it was created, so this process can have its own
    // back.
    SetErrorMode(previous);
    DeleteProcThreadAttributeList(list);
    // The child has its own copies by now. While this process held a writing end, the pipe could
    // not be seen as broken.
    CloseHandle(channelWrite);
    CloseHandle(outputWrite);
    CloseHandle(nul);
    if (!started) {
        CloseHandle(channelRead);
        CloseHandle(outputRead);
        CloseHandle(job);
        throw standin::HostError("cannot start a probe process: error " +
                                 std::to_string(GetLastError()));
    }
    // The probe is still suspended here, so it joins the job before it can start anything, and
    // what it starts later belongs to the job as well.
    AssignProcessToJobObject(job, info.hProcess);
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    process_ = reinterpret_cast<intptr_t>(info.hProcess);
    channel_ = reinterpret_cast<intptr_t>(channelRead);
    outputPipe_ = reinterpret_cast<intptr_t>(outputRead);
    exitWatch_ = reinterpret_cast<intptr_t>(job);
}

// A broken pipe is treated like an empty one: that the probe has ended is learnt from its process
// handle in Wait, not from its pipes.
bool ProbeProcess::Drain() {
    bool any = false;
    std::string bytes;
    ReadAvailable(AsHandle(channel_), bytes, any);
    frames_.Add(bytes.data(), bytes.size());
    bytes.clear();
    ReadAvailable(AsHandle(outputPipe_), bytes, any);
    Keep(output_, bytes.data(), bytes.size());
    outputBytes_ += bytes.size();
    return any;
}

// The wait watches the process alone, not the pipes, so it lasts 5 ms at most. Read then drains
// the pipes again and comes back with the time that remains.
bool ProbeProcess::Wait(std::chrono::milliseconds limit) {
    const DWORD step = static_cast<DWORD>(std::min<std::chrono::milliseconds>(limit, 5ms).count());
    return WaitForSingleObject(AsHandle(process_), step) == WAIT_OBJECT_0;
}

// Waits without a limit, so the probe must have exited or been terminated before. The status is
// written in hexadecimal, the usual form of Windows exception codes: an access violation reads
// 0xC0000005.
void ProbeProcess::Reap() {
    WaitForSingleObject(AsHandle(process_), INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(AsHandle(process_), &code);
    char text[48];
    std::snprintf(text, sizeof text, "exit status 0x%lX", static_cast<unsigned long>(code));
    end_ = text;
}

// The job is asked for its processes after the probe has ended and before the job is terminated;
// in any other order the list would hold the probe's own work or nothing. A second call returns an
// empty list.
std::vector<std::string> ProbeProcess::Finish() {
    std::vector<std::string> left;
    if (finished_) {
        return left;
    }
    finished_ = true;
    if (!exited_) {
        TerminateProcess(AsHandle(process_), 1);
    }
    Reap();
    HANDLE job = AsHandle(exitWatch_);
    // The system's structure ends in an array of one id, and `more` gives the room behind it for
    // 63 others. Id 0 is therefore read from the list itself and id 1 from more[0].
    struct {
        JOBOBJECT_BASIC_PROCESS_ID_LIST list;
        ULONG_PTR more[63];
    } ids{};
    ids.list.NumberOfAssignedProcesses = 64;
    if (QueryInformationJobObject(job, JobObjectBasicProcessIdList, &ids, sizeof ids, nullptr)) {
        for (DWORD i = 0; i < ids.list.NumberOfProcessIdsInList && i < 64; ++i) {
            const ULONG_PTR id = i == 0 ? ids.list.ProcessIdList[0] : ids.more[i - 1];
            if (id != GetProcessId(AsHandle(process_))) {
                left.push_back("pid " + std::to_string(id));
            }
        }
    }
    // Termination may still be under way when the call returns, so the count of active processes
    // is polled, for 100 rounds of 10 ms or about a second at most.
    TerminateJobObject(job, 1);
    for (int round = 0; round < kEndingRounds; ++round) {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
        if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting,
                                       sizeof accounting, nullptr) ||
            accounting.ActiveProcesses == 0) {
            break;
        }
        Sleep(10);
    }
    return left;
}

// Finish comes first because it still uses the process and job handles.
ProbeProcess::~ProbeProcess() {
    Finish();
    CloseHandle(AsHandle(channel_));
    CloseHandle(AsHandle(outputPipe_));
    CloseHandle(AsHandle(exitWatch_));
    CloseHandle(AsHandle(process_));
}

#else

namespace {

// The probe running now, and an interrupt or termination of this process that came while it
// ran: the probe's group is ended at once, the processes that left it once the read loop sees
// the signal (Finish), and then the signal takes its course.
std::atomic<pid_t> g_running{0};
std::atomic<int> g_interrupt{0};

// Ending by the signal itself, not by an exit status, lets whoever started this program see that
// it was interrupted.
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
    // The negative id reaches the whole group. The probe is also killed by its own id, since code
    // running in it could have moved it to another group.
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
    // With no /proc to read the map stays empty, Descendants finds nothing and Finish stops its
    // rounds at once.
    if (folder == nullptr) {
        return processes;
    }
    while (const dirent* item = readdir(folder)) {
        char* end = nullptr;
        const long pid = std::strtol(item->d_name, &end, 10);
        // Entries that are not wholly a number, such as "self", are no processes.
        if (pid <= 0 || *end != '\0') {
            continue;
        }
        // A process can be gone between the listing and this read; the text is then empty and the
        // entry is skipped below.
        std::ifstream stat(std::string("/proc/") + item->d_name + "/stat");
        std::string text;
        std::getline(stat, text);
        // "pid (name) state parent ...": the name may hold spaces and parentheses.
        const size_t open = text.find('(');
        // The last parenthesis ends the name. In "42 (a) b) S 7" they stand at 3 and 8, which
        // gives the name "a) b", the state S at 10 and the parent 7 from 12.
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
    // The list grows while it is walked, so children of children are found too: with 100 as this
    // process, 200 its child and 300 the child of that, 200 is added by the first pass and 300 by
    // the second. Ended processes that wait to be reaped are walked through but not reported.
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

// This takes the status of whichever child has ended, so it must not run before Wait has taken the
// probe's own; Finish keeps that order.
void ReapChildren() {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// The flag belongs to this end of the pipe alone, so the probe's writes still block when the pipe
// is full.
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
            // An interrupted read is tried again and an empty pipe ends the loop. At the end of
            // file, or on another error, the descriptor becomes -1, which Wait and the destructor
            // pass over.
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

// Without the subreaper setting, an orphan of a probe would go to another parent and Descendants
// would not find it.
void PrepareProbing() {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    for (int which : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(which, OnInterrupt);
    }
}

ProbeProcess::ProbeProcess(const CheckSettings& settings, const ProbeRequest& request)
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
        // Parent and child both set the group, so it exists whichever of them runs first: before
        // the plug-in is loaded here, and before g_running is stored there.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before the death signal was asked for, and then it would not
        // come; a changed parent id shows that.
        if (getppid() != parent) {
            _exit(1);
        }
        // The fork copied OnInterrupt, which is meant for the checking process only.
        for (int which : {SIGINT, SIGTERM, SIGHUP}) {
            std::signal(which, SIG_DFL);
        }
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        // The copies made by dup2 are not closed on exec, so programs that the plug-in starts
        // still write to the output pipe, unlike the channel.
        dup2(output[1], STDOUT_FILENO);
        dup2(output[1], STDERR_FILENO);
        close(nothing);
        close(output[0]);
        close(output[1]);
        close(channel[0]);
        OpenChannel(channel[1], settings.token);
        // _exit skips the exit handlers and static destructors that the child copied from its
        // parent.
        _exit(RunProbe(settings, request));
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
    // A pidfd becomes readable when the process ends, which lets poll wake for it. If the call
    // fails it gives -1, the value that stands for none.
    exitWatch_ = syscall(SYS_pidfd_open, child, 0);
#endif
}

// Both pipes are emptied in one pass, so a probe that prints much is not held up by a full output
// pipe while its messages are awaited.
bool ProbeProcess::Drain() {
    std::string bytes;
    const bool channelAny = ReadAvailable(channel_, bytes);
    frames_.Add(bytes.data(), bytes.size());
    bytes.clear();
    const bool outputAny = ReadAvailable(outputPipe_, bytes);
    Keep(output_, bytes.data(), bytes.size());
    outputBytes_ += bytes.size();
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
    // The result of poll is not needed: after a timeout, a signal or new bytes the same checks
    // follow.
    poll(watched, count, static_cast<int>(wait.count()));
    // Finish does not come back from here, as it ends in the signal. On its way it calls Reap and
    // so Wait again; finished_ is set by then, so that inner Finish returns at once and the status
    // is still collected.
    if (g_interrupt.load() != 0) {
        Finish();
    }
    int status = 0;
    // The status can be collected only once, so a caller must keep a true result in exited_, as
    // Read and Reap do. Another Wait after it would return false, and Reap would loop forever.
    const pid_t ended = waitpid(static_cast<pid_t>(process_), &status, WNOHANG);
    if (ended != static_cast<pid_t>(process_)) {
        return false;
    }
    if (WIFSIGNALED(status)) {
        end_ =
            "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    } else {
        end_ = "exit status " + std::to_string(WEXITSTATUS(status));
    }
    return true;
}

// This has no time limit of its own, so Finish kills the probe first.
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
    // The probe's id is free for reuse once it is reaped, so the signal handler must no longer
    // kill by it.
    g_running.store(0);
    // Whatever still runs now was started by the plug-in and outlived its probe.
    for (int round = 0; round < kEndingRounds; ++round) {
        const std::vector<std::pair<pid_t, std::string> > below = Descendants();
        if (below.empty()) {
            break;
        }
        kill(-group, SIGKILL);
        for (const auto& [pid, name] : below) {
            // Only the first round reports, so the list names what was running when the probe had
            // ended, not what was started during the clean-up.
            if (round == 0) {
                left.push_back("pid " + std::to_string(pid) + " (" + name + ")");
            }
            kill(pid, SIGKILL);
        }
        // The pause gives the kills time to work, so that the next look at /proc finds fewer live
        // processes.
        std::this_thread::sleep_for(1ms);
        ReapChildren();
    }
    ReapChildren();
    // An interrupt that came during the probe takes effect only now, after the processes left
    // behind were ended.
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

#endif

const std::string& ProbeProcess::ChannelProblem() const {
    return frames_.Problem();
}

// Messages already received are handed out first, even when the probe has ended or the time is up:
// three that arrive together are returned by three calls. The limit applies to one call, not to
// the whole probe.
ProbeProcess::Next ProbeProcess::Read(std::vector<std::string>& fields,
                                      std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        switch (frames_.Take(fields)) {
            case FrameReader::Next::Message:
                return Next::Message;
            case FrameReader::Next::Garbled:
                return Next::Garbled;
            default:
                break;
        }
        if (exited_) {
            // Once the probe has ended, what its pipes hold is all it sent: read once, so that
            // a process it left cannot keep the reading going.
            if (drainedAfterExit_) {
                return Next::Ended;
            }
            Drain();
            drainedAfterExit_ = true;
            continue;
        }
        // New bytes may complete a message, so the frames are tried again before the clock is
        // looked at.
        if (Drain()) {
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return Next::TimedOut;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        // The cast drops fractions, so 0.4 ms left would become 0 and the loop would spin without
        // waiting; 1 ms is the least it waits. After an exit the loop goes round again to drain
        // the pipes.
        exited_ = Wait(std::max<std::chrono::milliseconds>(left, 1ms));
    }
}

}  // namespace tessaryn::check
