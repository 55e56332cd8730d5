// The one way the tool ends its process when it cannot finish: at once, with nothing more of
// anyone's code run.
#pragma once

#include <cstdint>

namespace tessaryn::tool {

// Ends the process with `status`, running no exit handler and no static destructor (neither
// the tool's nor a loaded plug-in's), every thread at once. Async-signal-safe.
[[noreturn]] void EndProcess(int status) noexcept;

#if defined(_WIN32)
// The calling thread, as a handle that another thread can wait for.
intptr_t CallingThread() noexcept;

// Whether `thread` has ended, and then its exit code. Under wine a fault that leaves no room
// for any handler (a stack overflow) ends only the thread it struck, where a lone thread's end
// is the process's: a watching thread of the tool's would keep the process alive for ever,
// unless it ends the process once the thread it watches has ended.
bool ThreadEnded(intptr_t thread, int& code) noexcept;
#endif

}  // namespace tessaryn::tool
