// The temporary output files, where a signal or crash handler can remove them.
#pragma once

#include <string>

namespace tessaryn::tool {

// The temporary files that output files are being written to, kept where a signal or crash
// handler can remove them without allocating or locking. A name is held before its file is
// made and let go once the file is renamed into place or removed, so no temporary file exists
// that the handlers do not know of.

// Holds the name; returns its slot. Throws std::length_error when every slot is taken.
int HoldTemporary(const std::string& path);
void ReleaseTemporary(int slot);

// Removes every file whose name is held. Async-signal-safe; the process ends after it.
void RemoveTemporaries();

}  // namespace tessaryn::tool
