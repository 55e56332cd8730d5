#include "check/ProbeProcess.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "check/Channel.h"
#include "standin/HostError.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#endif

namespace tessaryn::check {

#if defined(_WIN32)

namespace {

std::string ProgramPath() {
    char buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    return std::string(buffer, length);
}

}  // namespace

ProbeProcess::ProbeProcess(const CheckSettings& settings, const ProbeRequest& request) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0) ||
        !SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0)) {
        throw standin::HostError("cannot create a pipe for a probe process");
    }
    std::string command = "\"" + ProgramPath() + "\" check --plugin \"" + settings.pluginPath +
                          "\" --seed " + std::to_string(settings.seed) + " --threads " +
                          std::to_string(settings.threads) + " --probe " + EncodeRequest(request);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    // A probe that faults must not open an error dialog and wait for someone to close it.
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    // Starting a process can fail for a moment on a loaded machine (seen as an internal error
    // under wine); a few tries keep that from counting against the plug-in.
    BOOL started = FALSE;
    for (int attempt = 1; attempt <= 5 && !started; ++attempt) {
        started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                 nullptr, &startup, &info);
        if (!started && attempt < 5) {
            Sleep(100 * attempt);
        }
    }
    SetErrorMode(previous);
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        throw standin::HostError("cannot start a probe process: error " +
                                 std::to_string(GetLastError()));
    }
    CloseHandle(info.hThread);
    process_ = reinterpret_cast<intptr_t>(info.hProcess);
    readEnd_ = reinterpret_cast<intptr_t>(readEnd);
    reader_ = std::thread(&ProbeProcess::ReadLines, this);
}

void ProbeProcess::ReadLines() {
    char buffer[4096];
    std::string pending;
    DWORD got = 0;
    while (ReadFile(reinterpret_cast<HANDLE>(readEnd_), buffer, sizeof buffer, &got, nullptr) &&
           got > 0) {
        Deliver(pending, buffer, got);
    }
    Close();
}

void ProbeProcess::Kill() {
    TerminateProcess(reinterpret_cast<HANDLE>(process_), 1);
}

std::string ProbeProcess::EndDescription() {
    if (!reaped_) {
        WaitForSingleObject(reinterpret_cast<HANDLE>(process_), INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(reinterpret_cast<HANDLE>(process_), &code);
        char text[48];
        std::snprintf(text, sizeof text, "exit status 0x%lX", static_cast<unsigned long>(code));
        end_ = text;
        reaped_ = true;
    }
    return end_;
}

void ProbeProcess::CloseHandles() {
    CloseHandle(reinterpret_cast<HANDLE>(readEnd_));
    CloseHandle(reinterpret_cast<HANDLE>(process_));
}

#else

ProbeProcess::ProbeProcess(const CheckSettings& settings, const ProbeRequest& request) {
    int ends[2];
    if (pipe(ends) != 0) {
        throw standin::HostError("cannot create a pipe for a probe process");
    }
    // Whatever waits in the output buffers would otherwise be written by the child too.
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        throw standin::HostError("cannot fork a probe process");
    }
    if (child == 0) {
        close(ends[0]);
        OpenChannel(ends[1]);
        // What the plug-in prints goes to standard error, never into the report.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        _exit(RunProbe(settings, request));
    }
    close(ends[1]);
    process_ = child;
    readEnd_ = ends[0];
    reader_ = std::thread(&ProbeProcess::ReadLines, this);
}

void ProbeProcess::ReadLines() {
    char buffer[4096];
    std::string pending;
    ssize_t got;
    while ((got = read(static_cast<int>(readEnd_), buffer, sizeof buffer)) != 0) {
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        Deliver(pending, buffer, static_cast<size_t>(got));
    }
    Close();
}

void ProbeProcess::Kill() {
    if (!reaped_) {
        kill(static_cast<pid_t>(process_), SIGKILL);
    }
}

std::string ProbeProcess::EndDescription() {
    if (!reaped_) {
        int status = 0;
        while (waitpid(static_cast<pid_t>(process_), &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFSIGNALED(status)) {
            end_ = "signal " + std::to_string(WTERMSIG(status)) + " (" +
                   strsignal(WTERMSIG(status)) + ")";
        } else {
            end_ = "exit status " + std::to_string(WEXITSTATUS(status));
        }
        reaped_ = true;
    }
    return end_;
}

void ProbeProcess::CloseHandles() {
    close(static_cast<int>(readEnd_));
}

#endif

ProbeProcess::~ProbeProcess() {
    Kill();
    EndDescription();
    reader_.join();
    CloseHandles();
}

void ProbeProcess::Deliver(std::string& pending, const char* bytes, size_t count) {
    pending.append(bytes, count);
    size_t at;
    while ((at = pending.find('\n')) != std::string::npos) {
        const std::lock_guard<std::mutex> guard(lock_);
        lines_.push_back(pending.substr(0, at));
        pending.erase(0, at + 1);
        arrived_.notify_all();
    }
}

void ProbeProcess::Close() {
    const std::lock_guard<std::mutex> guard(lock_);
    closed_ = true;
    arrived_.notify_all();
}

ProbeProcess::Next ProbeProcess::Read(std::string& line, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> guard(lock_);
    if (!arrived_.wait_for(guard, limit, [this] { return !lines_.empty() || closed_; })) {
        return Next::TimedOut;
    }
    if (lines_.empty()) {
        return Next::Ended;
    }
    line = std::move(lines_.front());
    lines_.pop_front();
    return Next::Line;
}

}  // namespace tessaryn::check
