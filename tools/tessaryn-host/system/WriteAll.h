// The one way the tool writes bytes to an open file of the operating system: the probe's
// channel, a crash report on standard error and every output file go through it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessaryn::tool {

// An open file of the operating system: a descriptor, or on Windows a handle, as an integer.
using NativeFile = intptr_t;
constexpr NativeFile kNoFile = -1;

enum class WriteStatus {
    Written,
    // The reading end of a pipe is closed: no reader will ever take the bytes.
    ReaderGone,
    Failed,
};

// Writes every byte, going on after a partial write and after a signal that interrupted one.
// Async-signal-safe: it allocates nothing and throws nothing, so that a fault handler may call
// it. On failure errno (on Windows GetLastError) says why, as the failed call left it.
WriteStatus WriteAll(NativeFile file, const char* data, size_t size) noexcept;

// Standard error, for the lines written where nothing may allocate.
NativeFile StandardError() noexcept;

}  // namespace tessaryn::tool
