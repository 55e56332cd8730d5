// The system-call filters of a probe process on Linux: one keeps it from signalling, tracing or
// limiting the checking process, one traps a change of the host's signal handlers.
#include "probe/ProbeReach.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

#include "probe/FaultWatch.h"
#include "system/EndProcess.h"

namespace tessaryn::check {

namespace {

#if defined(__x86_64__)

struct Refused {
    long number;
    const char* what;
};

// Refused whatever their target: a probe has no process it may trace or whose memory it may
// use, and a pidfd names its process out of the filter's sight (an open /proc/PID is one).
constexpr Refused kAlways[] = {
    {SYS_ptrace, "trace a process (ptrace)"},
    {SYS_process_vm_readv, "read another process's memory (process_vm_readv)"},
    {SYS_process_vm_writev, "write another process's memory (process_vm_writev)"},
    {SYS_pidfd_send_signal, "signal a process outside its probe (pidfd_send_signal)"},
};

// Allowed only on the probe process itself or its group: the filter knows no other pid, so a
// signal to the probe's own children is refused too. Not the caller's current group (pid 0):
// the probe may have joined the checking process's group.
constexpr Refused kOwnTarget[] = {
    {SYS_kill, "signal a process outside its probe (kill)"},
    {SYS_tkill, "signal a process outside its probe (tkill)"},
    {SYS_tgkill, "signal a process outside its probe (tgkill)"},
    {SYS_rt_sigqueueinfo, "signal a process outside its probe (rt_sigqueueinfo)"},
    {SYS_rt_tgsigqueueinfo, "signal a process outside its probe (rt_tgsigqueueinfo)"},
};

// Allowed on the calling process too (0), which is how the C library sets its own limits.
constexpr Refused kOwnOrSelf[] = {
    {SYS_prlimit64, "change the limits of a process outside its probe (prlimit64)"},
};

pid_t g_probe = 0;

// The trap on handler changes (TrapHandlerChanges): who is told, and the key in the sixth
// argument, which rt_sigaction does not read, that lets the probe make a trapped call itself.
HandlerChangeReport g_handlerReport = nullptr;
uint64_t g_passKey = 0;

// The kernel's own sigaction record, as rt_sigaction reads and writes it with a signal set of
// 8 bytes: handler, flags, restorer, mask.
struct KernelAction {
    uint64_t words[4];
};
constexpr long kKernelSetSize = 8;

// Makes the trapped rt_sigaction whose registers `context` holds, as asked, and puts its result
// where the caller finds it; the probe is told when the signal's handling changed.
void PassHandlerChange(ucontext_t& context) {
    greg_t* registers = context.uc_mcontext.gregs;
    const int saved = errno;
    const long signal = registers[REG_RDI];
    KernelAction before{};
    KernelAction after{};
    const bool readBefore =
        syscall(SYS_rt_sigaction, signal, nullptr, &before, kKernelSetSize) == 0;
    const long result = syscall(SYS_rt_sigaction, signal, registers[REG_RSI], registers[REG_RDX],
                                registers[REG_R10], 0, g_passKey);
    registers[REG_RAX] = result == 0 ? 0 : -errno;
    if (result == 0 && readBefore && getpid() == g_probe &&
        syscall(SYS_rt_sigaction, signal, nullptr, &after, kKernelSetSize) == 0 &&
        std::memcmp(&before, &after, sizeof before) != 0) {
        g_handlerReport(static_cast<int>(signal));
    }
    errno = saved;
}

const char* WhatOf(const siginfo_t& info) {
    const char* what = "make a system call of another architecture";
    const auto look = [&](const auto& table) {
        for (const Refused& refused : table) {
            if (refused.number == info.si_syscall) {
                what = refused.what;
            }
        }
    };
    if (info.si_arch == AUDIT_ARCH_X86_64 && (info.si_syscall & __X32_SYSCALL_BIT) == 0) {
        look(kAlways);
        look(kOwnTarget);
        look(kOwnOrSelf);
    }
    return what;
}

// A refused call in the probe ends it with a report; in a process the plug-in started, which
// the filter cannot tell from the probe's own pid, the call fails with EPERM as the kernel's
// own refusals do.
void OnRefused(int, siginfo_t* info, void* context) {
    if (info->si_arch == AUDIT_ARCH_X86_64 && info->si_syscall == SYS_rt_sigaction &&
        g_handlerReport != nullptr) {
        PassHandlerChange(*static_cast<ucontext_t*>(context));
        return;
    }
    if (getpid() != g_probe) {
        static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RAX] = -EPERM;
        return;
    }
    ReportRefusedCall(WhatOf(*info));
}

sock_filter Statement(uint16_t code, uint32_t value) {
    return BPF_STMT(code, value);
}

sock_filter Jump(uint32_t value, size_t from, size_t to, size_t otherwise) {
    return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, static_cast<uint8_t>(to - from - 1),
                    static_cast<uint8_t>(otherwise - from - 1));
}

// The checks on the target (the low half of the first argument, a pid_t) close the program:
// OwnOrSelf allows 0 and then falls into Own, which allows the probe's pid and group.
std::vector<sock_filter> Program(pid_t probe) {
    constexpr uint32_t kTarget = offsetof(seccomp_data, args[0]);
    const size_t calls = std::size(kAlways) + std::size(kOwnTarget) + std::size(kOwnOrSelf);
    const size_t ownOrSelf = 4 + calls + 1;
    const size_t own = ownOrSelf + 2;
    const size_t refuse = own + 3;
    const size_t allow = refuse + 1;
    std::vector<sock_filter> program;
    program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    program.push_back(Jump(AUDIT_ARCH_X86_64, 1, 2, refuse));
    program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    // The x32 calls share the architecture and reach the same kernel code by other numbers.
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, __X32_SYSCALL_BIT,
                               static_cast<uint8_t>(refuse - 3 - 1), 0));
    for (const Refused& refused : kAlways) {
        program.push_back(Jump(static_cast<uint32_t>(refused.number), program.size(), refuse,
                               program.size() + 1));
    }
    for (const Refused& refused : kOwnTarget) {
        program.push_back(
            Jump(static_cast<uint32_t>(refused.number), program.size(), own, program.size() + 1));
    }
    for (const Refused& refused : kOwnOrSelf) {
        program.push_back(Jump(static_cast<uint32_t>(refused.number), program.size(), ownOrSelf,
                               program.size() + 1));
    }
    program.push_back(Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, kTarget));
    program.push_back(Jump(0, ownOrSelf + 1, allow, own + 1));
    program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, kTarget));
    program.push_back(Jump(static_cast<uint32_t>(-probe), own + 1, allow, own + 2));
    program.push_back(Jump(static_cast<uint32_t>(probe), own + 2, allow, refuse));
    program.push_back(Statement(BPF_RET | BPF_K, SECCOMP_RET_TRAP));
    program.push_back(Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    return program;
}

// Traps rt_sigaction on `signals` with a new action, unless it carries the key: reading a
// handler stays free, and a call of another architecture is the first filter's.
std::vector<sock_filter> HandlerProgram(const int* signals, size_t count, uint64_t key) {
    constexpr uint32_t kSignal = offsetof(seccomp_data, args[0]);
    constexpr uint32_t kAction = offsetof(seccomp_data, args[1]);
    constexpr uint32_t kKey = offsetof(seccomp_data, args[5]);
    const size_t isHost = 8;
    const size_t checkKey = isHost + 1 + count;
    const size_t trap = checkKey + 4;
    const size_t allow = trap + 1;
    std::vector<sock_filter> program;
    program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    program.push_back(Jump(AUDIT_ARCH_X86_64, 1, 2, allow));
    program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    program.push_back(Jump(SYS_rt_sigaction, 3, 4, allow));
    program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, kAction));
    program.push_back(Jump(0, 5, 6, isHost));
    program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, kAction + 4));
    program.push_back(Jump(0, 7, allow, isHost));
    program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, kSignal));
    for (size_t k = 0; k < count; ++k) {
        const size_t at = program.size();
        program.push_back(
            Jump(static_cast<uint32_t>(signals[k]), at, checkKey, k + 1 < count ? at + 1 : allow));
    }
    program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, kKey));
    program.push_back(Jump(static_cast<uint32_t>(key), checkKey + 1, checkKey + 2, trap));
    program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, kKey + 4));
    program.push_back(Jump(static_cast<uint32_t>(key >> 32), checkKey + 3, allow, trap));
    program.push_back(Statement(BPF_RET | BPF_K, SECCOMP_RET_TRAP));
    program.push_back(Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    return program;
}

bool InstallFilter(std::vector<sock_filter>& program) {
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) == 0;
}

#endif

}  // namespace

bool TrapHandlerChanges(const int* signals, size_t count, HandlerChangeReport report) {
#if defined(__x86_64__)
    // The trap reports through the handler KeepProbeInside installed.
    if (g_probe != getpid() || getrandom(&g_passKey, sizeof g_passKey, 0) != sizeof g_passKey) {
        return false;
    }
    std::vector<sock_filter> program = HandlerProgram(signals, count, g_passKey);
    g_handlerReport = report;
    return InstallFilter(program);
#else
    (void)signals;
    (void)count;
    (void)report;
    errno = ENOSYS;
    return false;
#endif
}

bool KeepProbeInside() {
#if defined(__x86_64__)
    g_probe = getpid();
    struct sigaction action {};
    action.sa_sigaction = OnRefused;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSYS, &action, nullptr);
    std::vector<sock_filter> program = Program(g_probe);
    return InstallFilter(program);
#else
    errno = ENOSYS;
    return false;
#endif
}

std::string ProbeReachNote() {
    const pid_t trial = fork();
    if (trial == 0) {
        tool::EndProcess(KeepProbeInside() ? 0 : errno);
    }
    int status = 0;
    if (trial < 0 || waitpid(trial, &status, 0) != trial || !WIFEXITED(status)) {
        return "the probes may signal, stop or limit this process: a trial of their system-call "
               "filter did not finish";
    }
    if (WEXITSTATUS(status) == 0) {
        return {};
    }
    return std::string(
               "the probes may signal, stop or limit this process: the kernel refused "
               "their system-call filter (") +
           std::strerror(WEXITSTATUS(status)) + ")";
}

}  // namespace tessaryn::check
