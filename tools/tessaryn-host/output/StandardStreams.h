// The standard streams written byte for byte, and standard output's reader gone.
#pragma once

#include <ostream>
#include <stdexcept>

namespace tessaryn::tool {

// Standard output's reader has gone, as when `run ... | head -1` has read its line: the tool
// ends quietly with status 141, as tools that die of SIGPIPE do.
class StandardOutputClosed : public std::runtime_error {
  public:
    StandardOutputClosed() : std::runtime_error("standard output was closed") {}
};

// Makes std::cout and std::cerr write straight to the process's standard output and error,
// byte for byte (on Windows without turning LF into CRLF), keeping the cause of a failed
// write, and reads standard input as bytes on Windows too (where a 0x1A byte would end text
// input). Called once, first thing in main.
void UseStandardStreamsAsBytes();

// Whether standard error goes to a terminal, where a line of progress may be rewritten; not to
// a file, a pipe or a test's log.
bool StandardErrorIsTerminal();

// Flushes the stream; throws StandardOutputClosed when its reader has gone, and
// std::runtime_error "cannot write WHAT: REASON" when a write to it failed otherwise.
void RequireWritten(std::ostream& out, const std::string& what);

}  // namespace tessaryn::tool
