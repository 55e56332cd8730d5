// The process's private bytes on Windows; a limit there is a job object's, set by its starter.
#include "system/ProcessMemory.h"

#include <windows.h>

#include <psapi.h>

namespace tessaryn::tool {

uint64_t ProcessMemory() noexcept {
    // PagefileUsage is the commit charge, the private bytes; wine fills it where it leaves
    // PrivateUsage at 0.
    PROCESS_MEMORY_COUNTERS counters{};
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
        return 0;
    }
    return counters.PagefileUsage;
}

bool LimitProcessMemory(uint64_t) noexcept {
    return false;
}

}  // namespace tessaryn::tool
