// A stream buffer that writes to an open file byte for byte.
#pragma once

#include <streambuf>
#include <string>
#include <vector>

#include "output/SystemFiles.h"

namespace tessaryn::tool {

// A stream buffer that writes to an open file with the system's own calls, byte for byte (no
// line-end translation on any platform), and keeps the cause of the first failed write for the
// message. After that failure it takes no more, and the stream it serves goes bad.
class FileWriteBuffer : public std::streambuf {
  public:
    // Does not take the file: closing it is the caller's.
    explicit FileWriteBuffer(NativeFile file);
    ~FileWriteBuffer() override;
    FileWriteBuffer(const FileWriteBuffer&) = delete;
    FileWriteBuffer& operator=(const FileWriteBuffer&) = delete;

    // Why the first write failed, as the system says it; empty while none has.
    const std::string& Failure() const { return failure_; }
    // Whether that failure was a pipe whose reader has gone.
    bool ClosedPipe() const { return closedPipe_; }

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

  private:
    // Writes what the buffer holds; false once a write has failed.
    bool Drain();
    bool Put(const char* data, size_t size);

    NativeFile file_;
    std::vector<char> buffer_;
    std::string failure_;
    bool closedPipe_ = false;
};

// The failure of the FileWriteBuffer behind a stream; empty when it has none or is none.
std::string WriteFailure(const std::ostream& out);

}  // namespace tessaryn::tool
