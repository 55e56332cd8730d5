// The names of the crashes the tool reports, one table for every report: the crash report of
// run, info and demo, and the probes of the check.
#pragma once

#include <cstdint>

#include "text/FixedLine.h"

namespace tessaryn::tool {

// A signal as "SIGSEGV (segmentation fault)"; one the table does not hold as "signal 40".
// Async-signal-safe.
FixedLine SignalName(int signal);

#if defined(_WIN32)
// A structured exception as its name and code: "access violation (exception 0xc0000005)";
// one the table does not hold as "exception 0xe0000001". Async-signal-safe.
FixedLine ExceptionName(uint32_t code);
#endif

}  // namespace tessaryn::tool
