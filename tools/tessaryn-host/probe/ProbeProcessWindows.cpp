// A probe process on Windows: this program started again, read through pipes, ended with its job.
#include "probe/ProbeProcess.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "probe/ProbeArguments.h"
#include "standin/HostError.h"

namespace tessaryn::check {

using namespace std::chrono_literals;

namespace {

std::string ProgramPath() {
    char buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    return std::string(buffer, length);
}

HANDLE AsHandle(intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

// The pipe's bytes that have arrived, read without waiting; false once the pipe is broken and
// empty.
bool ReadAvailable(HANDLE pipe, std::string& into, bool& any) {
    while (into.size() < kLongestPayload + 64) {
        DWORD available = 0;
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

namespace {

// A probe process started and waiting for its request on a pipe of its own. A process starts
// slowly on Windows, under wine above all (tens of milliseconds, most of a short probe's
// time), so the next probe starts while one runs.
struct Started {
    // The settings it was started with, which every probe of one check shares.
    std::string settings;
    HANDLE process = nullptr;
    HANDLE job = nullptr;
    HANDLE channel = nullptr;
    HANDLE output = nullptr;
    HANDLE request = nullptr;
};

std::string SettingsKey(const CheckSettings& settings) {
    return settings.pluginPath + '\n' + std::to_string(settings.seed) + ' ' +
           std::to_string(settings.threads) + ' ' + std::to_string(settings.level) + ' ' +
           TokenText(settings.token);
}

Started StartProbe(const CheckSettings& settings) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE channelRead = nullptr;
    HANDLE channelWrite = nullptr;
    HANDLE outputRead = nullptr;
    HANDLE outputWrite = nullptr;
    HANDLE requestRead = nullptr;
    HANDLE requestWrite = nullptr;
    if (!CreatePipe(&channelRead, &channelWrite, &inherit, 0) ||
        !CreatePipe(&outputRead, &outputWrite, &inherit, 1 << 16) ||
        !CreatePipe(&requestRead, &requestWrite, &inherit, 0) ||
        !SetHandleInformation(channelRead, HANDLE_FLAG_INHERIT, 0) ||
        !SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0) ||
        !SetHandleInformation(requestWrite, HANDLE_FLAG_INHERIT, 0)) {
        throw standin::HostError("cannot create the pipes of a probe process");
    }
    HANDLE nul = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
    const std::string command =
        ProbeCommandLine(ProgramPath(), settings, reinterpret_cast<intptr_t>(requestRead),
                         reinterpret_cast<intptr_t>(channelWrite));
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');

    // Only the probe's own ends are inherited.
    HANDLE inherited[] = {channelWrite, outputWrite, requestRead, nul};
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> attributes(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    InitializeProcThreadAttributeList(list, 1, 0, &size);
    UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                              sizeof inherited, nullptr, nullptr);
    STARTUPINFOEXA startup{};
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
    for (int attempt = 1; attempt <= 5 && !started; ++attempt) {
        started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE,
                                 CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                                 &startup.StartupInfo, &info);
        if (!started && attempt < 5) {
            Sleep(100 * attempt);
        }
    }
    SetErrorMode(previous);
    DeleteProcThreadAttributeList(list);
    CloseHandle(channelWrite);
    CloseHandle(outputWrite);
    CloseHandle(requestRead);
    CloseHandle(nul);
    if (!started) {
        const DWORD error = GetLastError();
        CloseHandle(channelRead);
        CloseHandle(outputRead);
        CloseHandle(requestWrite);
        CloseHandle(job);
        throw standin::HostError("cannot start a probe process: error " + std::to_string(error));
    }
    AssignProcessToJobObject(job, info.hProcess);
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    return {SettingsKey(settings), info.hProcess, job, channelRead, outputRead, requestWrite};
}

// Ends a probe that was started ahead and is not wanted: closing its job ends it.
void Discard(const Started& probe) {
    for (HANDLE handle : {probe.request, probe.channel, probe.output, probe.job, probe.process}) {
        CloseHandle(handle);
    }
}

// The probe started ahead for the next request, if any.
std::optional<Started> g_ahead;

}  // namespace

ProbeProcess::ProbeProcess(const CheckSettings& settings, const ProbeRequest& request, Body)
    : frames_(settings.token) {
    if (g_ahead && g_ahead->settings != SettingsKey(settings)) {
        Discard(*g_ahead);
        g_ahead.reset();
    }
    const Started probe = g_ahead ? *g_ahead : StartProbe(settings);
    g_ahead.reset();
    const std::string text = EncodeRequest(request);
    DWORD written = 0;
    WriteFile(probe.request, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(probe.request);
    process_ = reinterpret_cast<intptr_t>(probe.process);
    channel_ = reinterpret_cast<intptr_t>(probe.channel);
    outputPipe_ = reinterpret_cast<intptr_t>(probe.output);
    exitWatch_ = reinterpret_cast<intptr_t>(probe.job);
    // A probe that cannot be started ahead is started when it is wanted, and its failure
    // reported then.
    try {
        g_ahead = StartProbe(settings);
    } catch (const standin::HostError&) {
    }
}

bool ProbeProcess::Drain() {
    bool any = false;
    std::string bytes;
    ReadAvailable(AsHandle(channel_), bytes, any);
    frames_.Add(bytes.data(), bytes.size());
    bytes.clear();
    ReadAvailable(AsHandle(outputPipe_), bytes, any);
    KeepOutput(bytes.data(), bytes.size());
    return any;
}

bool ProbeProcess::Wait(std::chrono::milliseconds limit) {
    const DWORD step = static_cast<DWORD>(std::min<std::chrono::milliseconds>(limit, 5ms).count());
    return WaitForSingleObject(AsHandle(process_), step) == WAIT_OBJECT_0;
}

void ProbeProcess::Reap() {
    WaitForSingleObject(AsHandle(process_), INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(AsHandle(process_), &code);
    exitStatus_ = static_cast<int>(code);
    char text[48];
    std::snprintf(text, sizeof text, "exit status 0x%lX", static_cast<unsigned long>(code));
    end_ = text;
}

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

ProbeProcess::~ProbeProcess() {
    Finish();
    CloseHandle(AsHandle(channel_));
    CloseHandle(AsHandle(outputPipe_));
    CloseHandle(AsHandle(exitWatch_));
    CloseHandle(AsHandle(process_));
}

}  // namespace tessaryn::check
