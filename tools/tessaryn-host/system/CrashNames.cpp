// The names of the signals a crash raises, on every system.
#include "system/CrashNames.h"

#include <csignal>

namespace tessaryn::tool {

namespace {

struct SignalWords {
    int signal;
    const char* name;
};

// The C runtime on Windows raises the standard signals too (abort raises SIGABRT); the others
// are POSIX's.
constexpr SignalWords kSignals[] = {
    {SIGSEGV, "SIGSEGV (segmentation fault)"},
    {SIGILL, "SIGILL (illegal instruction)"},
    {SIGFPE, "SIGFPE (arithmetic fault)"},
    {SIGABRT, "SIGABRT (abort)"},
    {SIGINT, "SIGINT (interrupt)"},
    {SIGTERM, "SIGTERM (termination)"},
#if !defined(_WIN32)
    {SIGBUS, "SIGBUS (bus error)"},
    {SIGKILL, "SIGKILL (killed)"},
    {SIGHUP, "SIGHUP (hang-up)"},
    {SIGPIPE, "SIGPIPE (broken pipe)"},
#endif
};

}  // namespace

FixedLine SignalName(int signal) {
    FixedLine line;
    for (const SignalWords& words : kSignals) {
        if (words.signal == signal) {
            line.Add(words.name);
            return line;
        }
    }
    line.Add("signal ");
    line.Add(static_cast<uint64_t>(signal));
    return line;
}

}  // namespace tessaryn::tool
