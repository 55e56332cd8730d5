// What a process holds that a leaking library load would grow: memory, TLS keys and handles.
#pragma once

#include <cstdint>

namespace tessaryn::testing_support {

// What a process holds of the resources that a library could take per load and never give
// back.
struct ProcessFootprint {
    // Windows: the process's committed private memory, summed over its address space. Linux:
    // the bytes that the allocator has handed out and not had back.
    uint64_t committedBytes;
    // The slot that a new thread-local key would get: TlsAlloc's index, or pthread_key_create's
    // key. It climbs when keys are taken and not freed.
    uint64_t nextTlsIndex;
    // The value that a new handle (Windows) or file descriptor (Linux) would get; both are
    // taken lowest free first, so this climbs when handles are left open.
    uint64_t nextHandle;
};

ProcessFootprint MeasureProcessFootprint();

}  // namespace tessaryn::testing_support
