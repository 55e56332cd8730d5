// The names a library file exports, read from the file without loading it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tessaryn::check {

// The names a library file exports, read from the file alone without loading it: the defined
// symbols of an ELF shared library's dynamic symbol table, or the names of a DLL's export
// table. Nothing when the bytes are neither, or not well formed.
std::optional<std::vector<std::string>> ElfExports(const std::string& bytes);
std::optional<std::vector<std::string>> PeExports(const std::string& bytes);

// Throws standin::HostError unless the file is a library of this platform (a DLL on Windows,
// an ELF shared library elsewhere) that exports every name of kEntryPointNames. Runs nothing
// of it.
void RequireEntryPoints(const std::string& path);

}  // namespace tessaryn::check
