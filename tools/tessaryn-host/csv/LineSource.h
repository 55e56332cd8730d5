// The lines of a file or of standard input, read in large blocks.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace tessaryn::tool {

// Reads lines from a file or standard input in large blocks, one at a time as views into the
// block, without the line end (LF, CRLF, or CR alone, as the file's first line end has it) and,
// on the first line, without UTF-8 byte order marks. A line longer than the block grows it.
class LineSource {
  public:
    // `path` - for standard input. Throws InputError with the system's reason when the file
    // cannot be opened.
    explicit LineSource(const std::string& path);

    // The next line; false at the end. A view holds until the next call.
    bool Next(std::string_view& line);

    // The number of the last line returned, from 1.
    size_t Number() const { return number_; }

  private:
    // Moves the unread rest to the front, growing the block when the rest fills it, and reads on.
    void Refill();

    // The end of the line at begin_, deciding the file's line end at the first; none while the
    // block holds no whole line.
    const char* LineEnd();

    std::string path_;
    std::ifstream file_;
    std::vector<char> buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool atEnd_ = false;
    size_t number_ = 0;
    // '\n' or '\r' once the first line end is read.
    char lineEnd_ = '\0';
};

}  // namespace tessaryn::tool
