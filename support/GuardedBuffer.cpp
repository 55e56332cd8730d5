// Maps a buffer between guard pages and sets its access, with mmap or with VirtualAlloc.
#include "support/GuardedBuffer.h"

#include <cstdint>
#include <new>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tessaryn::support {

namespace {

// Reserves whole pages for a buffer with one inaccessible page on either side, so that running off
// the guarded end faults at once. The constructor maps everything without access and then opens
// the middle through Protect, which later changes the same pages and leaves the guards alone.
size_t PageSize() {
#if defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
#else
    return static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
}

bool SetAccess(void* start, size_t length, GuardedBuffer::Access access) {
    // An empty buffer has no pages between its guards, so there is nothing to change.
    if (length == 0) {
        return true;
    }
#if defined(_WIN32)
    const DWORD protection = access == GuardedBuffer::Access::None   ? PAGE_NOACCESS
                             : access == GuardedBuffer::Access::Read ? PAGE_READONLY
                                                                     : PAGE_READWRITE;
    DWORD old;
    return VirtualProtect(start, length, protection, &old) != 0;
#else
    const int protection = access == GuardedBuffer::Access::None   ? PROT_NONE
                           : access == GuardedBuffer::Access::Read ? PROT_READ
                                                                   : PROT_READ | PROT_WRITE;
    return mprotect(start, length, protection) == 0;
#endif
}

}  // namespace

GuardedBuffer::GuardedBuffer(size_t size, Placement placement) : page_(PageSize()), size_(size) {
    // Rounds up to whole pages: with 4096-byte pages, 100 bytes take 4096 usable bytes and a
    // mapping of 12288.
    const size_t usable = (size + page_ - 1) / page_ * page_;
    mappingSize_ = usable + 2 * page_;
#if defined(_WIN32)
    mapping_ = VirtualAlloc(nullptr, mappingSize_, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
    if (mapping_ == nullptr) {
        throw std::bad_alloc();
    }
#else
    mapping_ = mmap(nullptr, mappingSize_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED) {
        throw std::bad_alloc();
    }
#endif
    char* const first = static_cast<char*>(mapping_) + page_;
    // Placed at the end, those 100 bytes start 3996 bytes into the page, so the byte after the
    // last is in the guard. The start is then only as aligned as the size allows.
    data_ = placement == Placement::StartAtGuard ? first : first + (usable - size);
    Protect(Access::ReadWrite);
}

GuardedBuffer::~GuardedBuffer() {
#if defined(_WIN32)
    // MEM_RELEASE frees the whole reservation and requires a size of 0.
    VirtualFree(mapping_, 0, MEM_RELEASE);
#else
    munmap(mapping_, mappingSize_);
#endif
}

void GuardedBuffer::Protect(Access access) {
    // Covers the padding beside the data as well, since access can be set only by whole pages.
    const size_t usable = mappingSize_ - 2 * page_;
    if (!SetAccess(static_cast<char*>(mapping_) + page_, usable, access)) {
        throw std::bad_alloc();
    }
}

}  // namespace tessaryn::support
