// Measures the process's memory, thread-local keys and handles, on Windows, Linux and under ASan.
#include "testing_support/ProcessFootprint.h"

#include <cstddef>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature and GCC through the macro tested below; should
// both hold, repeating the identical definition is allowed.
#define TESSARYN_TESTS_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TESSARYN_TESTS_UNDER_ASAN 1
#endif
#if defined(TESSARYN_TESTS_UNDER_ASAN)
// From the sanitizer runtime; g++ ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace tessaryn::testing_support {

#if defined(_WIN32)

namespace {

// Walked region by region rather than asked of the process counters, which wine leaves at 0.
uint64_t CommittedPrivateBytes() {
    uint64_t committed = 0;
    MEMORY_BASIC_INFORMATION region{};
    const char* address = nullptr;
    // VirtualQuery returns 0 once the address lies past the last region a process can use, which
    // ends the walk.
    while (VirtualQuery(address, &region, sizeof region) == sizeof region) {
        // Reserved address space, mapped files and the images of loaded modules are left out.
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) {
            committed += region.RegionSize;
        }
        address = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    }
    return committed;
}

}  // namespace

ProcessFootprint MeasureProcessFootprint() {
    ProcessFootprint footprint{};
    footprint.committedBytes = CommittedPrivateBytes();
    // The slot is taken only to learn its number and freed at once, so that measuring does not
    // itself raise the next reading. When no slot is left, TLS_OUT_OF_INDEXES is what gets
    // recorded.
    const DWORD index = TlsAlloc();
    footprint.nextTlsIndex = index;
    if (index != TLS_OUT_OF_INDEXES) {
        TlsFree(index);
    }
    const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    footprint.nextHandle = reinterpret_cast<uintptr_t>(event);
    CloseHandle(event);
    return footprint;
}

#else

ProcessFootprint MeasureProcessFootprint() {
    ProcessFootprint footprint{};
#if defined(TESSARYN_TESTS_UNDER_ASAN)
    // ASan replaces malloc with its own allocator, whose blocks mallinfo2 would not count.
    footprint.committedBytes = __sanitizer_get_current_allocated_bytes();
#else
    // uordblks leaves out the large blocks that malloc maps separately; hblkhd holds those, so the
    // sum covers both.
    const struct mallinfo2 info = mallinfo2();
    footprint.committedBytes = info.uordblks + info.hblkhd;
#endif
    pthread_key_t key;
    // If no key can be had, nextTlsIndex stays 0 from the initialization above.
    if (pthread_key_create(&key, nullptr) == 0) {
        footprint.nextTlsIndex = key;
        pthread_key_delete(key);
    }
    const int descriptor = open("/dev/null", O_RDONLY);
    footprint.nextHandle = static_cast<uint64_t>(descriptor);
    close(descriptor);
    return footprint;
}

#endif

}  // namespace tessaryn::testing_support
