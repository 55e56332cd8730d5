// Writes all of a buffer to a Windows file handle, in pieces that one WriteFile can take.
#include "system/WriteAll.h"

#include <windows.h>

namespace tessaryn::tool {

WriteStatus WriteAll(NativeFile file, const char* data, size_t size) noexcept {
    // One WriteFile takes at most a DWORD's worth; a gigabyte at a time stays well inside it.
    constexpr size_t kLargestChunk = size_t{1} << 30;
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(size < kLargestChunk ? size : kLargestChunk);
        DWORD written = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(file), data, chunk, &written, nullptr)) {
            const DWORD error = GetLastError();
            return error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA ? WriteStatus::ReaderGone
                                                                        : WriteStatus::Failed;
        }
        if (written == 0) {
            return WriteStatus::Failed;
        }
        data += written;
        size -= written;
    }
    return WriteStatus::Written;
}

NativeFile StandardError() noexcept {
    return reinterpret_cast<NativeFile>(GetStdHandle(STD_ERROR_HANDLE));
}

}  // namespace tessaryn::tool
