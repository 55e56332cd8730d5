// The process's data size from /proc/self/statm, and its bound by RLIMIT_DATA.
#include "system/ProcessMemory.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tessaryn::tool {

uint64_t ProcessMemory() noexcept {
    // "size resident shared text lib data dt", in pages: open and read, which a fault handler
    // may call, not a stream.
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    char text[256];
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) {
        return 0;
    }
    // The sixth field, data and stack.
    int field = 0;
    uint64_t pages = 0;
    for (ssize_t k = 0; k < got; ++k) {
        if (text[k] == ' ' || text[k] == '\n') {
            if (field == 5) {
                return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
            }
            ++field;
        } else if (field == 5 && text[k] >= '0' && text[k] <= '9') {
            pages = pages * 10 + static_cast<uint64_t>(text[k] - '0');
        }
    }
    return 0;
}

bool LimitProcessMemory(uint64_t bytes) noexcept {
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    return setrlimit(RLIMIT_DATA, &limit) == 0;
}

}  // namespace tessaryn::tool
