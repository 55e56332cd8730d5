// The one way the tool ends its process when it cannot finish: at once, with nothing more of
// anyone's code run.
#pragma once

namespace tessaryn::tool {

// Ends the process with `status`, running no exit handler and no static destructor (neither
// the tool's nor a loaded plug-in's), every thread at once. Async-signal-safe.
[[noreturn]] void EndProcess(int status) noexcept;

}  // namespace tessaryn::tool
