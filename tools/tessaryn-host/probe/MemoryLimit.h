// The memory a probe process may take, and the report of a probe that reached it.
#pragma once

#include <cstdint>
#include <string>

namespace tessaryn::check {

// The most private writable memory a probe process may take beyond what it holds before it
// loads the library (a few MiB; a sanitizer's shadow memory). Far above what a sound plug-in's
// calls need (arrays of 1,000,000 elements, the stacks of 64 threads at 8 MiB each), and low
// enough that a plug-in that leaks or asks for too much cannot exhaust the machine.
constexpr uint64_t kProbeMemoryLimit = uint64_t{1} << 30;

// Bounds this probe process's memory by kProbeMemoryLimit: on Linux by RLIMIT_DATA, which
// counts no-access guard pages out, so that an allocation past it fails; elsewhere by
// CheckMemoryLimit between calls and at each result array. Once, before the library loads.
void LimitProbeMemory();

// Whether the process is within a sixteenth of its limit, so that an allocation that fails now
// most likely failed for the limit. Async-signal-safe.
bool NearMemoryLimit() noexcept;

// Ends the probe with "the probe reached its memory limit of 1024 MiB: " and `what`, a fault
// of `memory` while a function's calls run (a function whose calls take that much memory
// breaks that property, not one of the calls' own), of the running property before them.
// Async-signal-safe.
[[noreturn]] void ReportMemoryLimit(const char* what) noexcept;

// Ends the probe as ReportMemoryLimit does when it is near its limit (NearMemoryLimit): an
// exception that reached the host then most likely came from an allocation that failed for it.
void EndIfNearMemoryLimit(const std::string& what);

// Where the system enforces no limit, ends the probe as ReportMemoryLimit does once its
// memory is past the limit, read at most once a millisecond; nothing where an allocation past
// it fails anyway.
void CheckMemoryLimit();

}  // namespace tessaryn::check
