// Sets the standard streams to binary mode on Windows, reports a write to them that failed and
// tells whether standard error is a terminal.
#include "output/StandardStreams.h"

#include <iostream>

#include "output/FileWriteBuffer.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#else
#include <unistd.h>
#endif

namespace tessaryn::tool {

namespace {

NativeFile StandardFile(int stream) {
#if defined(_WIN32)
    return reinterpret_cast<NativeFile>(
        GetStdHandle(stream == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE));
#else
    return stream;
#endif
}

}  // namespace

void UseStandardStreamsAsBytes() {
#if defined(_WIN32)
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    // Never freed: the streams are flushed once more after main returns, when statics are
    // already gone.
    std::cout.rdbuf(new FileWriteBuffer(StandardFile(1)));
    std::cerr.rdbuf(new FileWriteBuffer(StandardFile(2)));
}

bool StandardErrorIsTerminal() {
#if defined(_WIN32)
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(2) == 1;
#endif
}

void RequireWritten(std::ostream& out, const std::string& what) {
    out.flush();
    const auto* buffer = dynamic_cast<const FileWriteBuffer*>(out.rdbuf());
    // Only std::cout ends the run quietly; a closed pipe on another stream is reported as an
    // ordinary write failure.
    if (buffer != nullptr && buffer->ClosedPipe() && &out == &std::cout) {
        throw StandardOutputClosed();
    }
    const std::string failure = WriteFailure(out);
    if (!failure.empty() || !out) {
        throw std::runtime_error("cannot write " + what + (failure.empty() ? "" : ": " + failure));
    }
}

}  // namespace tessaryn::tool
