// The process's own memory as check's probes measure and bound it, by platform.
#pragma once

#include <cstdint>

namespace tessaryn::tool {

// The process's private writable memory in bytes: on Linux its data size (what RLIMIT_DATA
// counts: private writable mappings and the heap, not the no-access guard pages, from
// /proc/self/statm), on Windows its private bytes (the commit charge). 0 when it cannot be read.
// Async-signal-safe.
uint64_t ProcessMemory() noexcept;

// Limits the process's private writable memory to `bytes` where the system enforces such a
// limit on the process itself, so that an allocation past it fails: RLIMIT_DATA on Linux, both
// soft and hard, so that nothing in the process can raise it again. False where no such limit
// is set (Windows, whose job-object limit is set from outside).
bool LimitProcessMemory(uint64_t bytes) noexcept;

}  // namespace tessaryn::tool
