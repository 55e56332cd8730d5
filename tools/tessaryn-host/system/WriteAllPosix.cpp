// Writes all of a buffer to a POSIX file, retrying interrupted and short writes.
#include "system/WriteAll.h"

#include <unistd.h>

#include <cerrno>

namespace tessaryn::tool {

WriteStatus WriteAll(NativeFile file, const char* data, size_t size) noexcept {
    while (size > 0) {
        const ssize_t written = write(static_cast<int>(file), data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written < 0 && errno == EPIPE ? WriteStatus::ReaderGone : WriteStatus::Failed;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return WriteStatus::Written;
}

NativeFile StandardError() noexcept {
    return STDERR_FILENO;
}

}  // namespace tessaryn::tool
