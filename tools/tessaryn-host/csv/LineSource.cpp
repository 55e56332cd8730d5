// Reads a file or standard input in blocks of a mebibyte and splits them into lines.
#include "csv/LineSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "text/InputError.h"

namespace tessaryn::tool {

LineSource::LineSource(const std::string& path) : path_(path), buffer_(1 << 20) {
    if (path == "-") {
        return;
    }
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        throw InputError("cannot read " + path + ": it is a folder, not a file");
    }
    // Cleared so that a reason left over from an earlier call is not reported for this one.
    errno = 0;
    file_.open(path, std::ios::binary);
    if (!file_) {
        const int reason = errno;
        throw InputError("cannot read " + path +
                         (reason != 0 ? ": " + std::generic_category().message(reason) : ""));
    }
}

const char* LineSource::LineEnd() {
    const char* from = buffer_.data() + begin_;
    const size_t size = end_ - begin_;
    if (lineEnd_ != '\0') {
        return static_cast<const char*>(std::memchr(from, lineEnd_, size));
    }
    // The first line end decides the file's: LF (or CRLF), or CR alone as old files have it.
    const char* lf = static_cast<const char*>(std::memchr(from, '\n', size));
    const char* cr =
        static_cast<const char*>(std::memchr(from, '\r', lf != nullptr ? lf - from : size));
    if (cr != nullptr && cr + 1 == from + size && !atEnd_) {
        // What follows the CR is not read yet.
        return nullptr;
    }
    if (cr != nullptr && cr + 1 != lf) {
        lineEnd_ = '\r';
        return cr;
    }
    if (lf != nullptr) {
        lineEnd_ = '\n';
    }
    return lf;
}

bool LineSource::Next(std::string_view& line) {
    const char* found = nullptr;
    while ((found = LineEnd()) == nullptr) {
        if (atEnd_) {
            if (begin_ == end_) {
                return false;
            }
            // The last line lacks its line end.
            found = buffer_.data() + end_;
            break;
        }
        Refill();
    }
    line = std::string_view(buffer_.data() + begin_,
                            static_cast<size_t>(found - (buffer_.data() + begin_)));
    begin_ = std::min(end_, static_cast<size_t>(found - buffer_.data()) + 1);
    ++number_;
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    // A file passed through two tools that each add a mark may begin with more than one.
    while (number_ == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") {
        line.remove_prefix(3);
    }
    return true;
}

void LineSource::Refill() {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    // A rest that fills the block leaves no room: a read of zero bytes would never meet the end of
    // the input, and Next would loop for ever.
    if (end_ == buffer_.size()) {
        buffer_.resize(buffer_.size() * 2);
    }
    std::istream& in = path_ == "-" ? std::cin : file_;
    errno = 0;
    in.read(buffer_.data() + end_, static_cast<std::streamsize>(buffer_.size() - end_));
    end_ += static_cast<size_t>(in.gcount());
    if (in.bad()) {
        const int reason = errno;
        throw InputError(
            "cannot read " + path_ + ": " +
            (reason != 0 ? std::generic_category().message(reason) : "it is not a readable file"));
    }
    // The end is known only once a read comes up short; the block may still hold several lines
    // then.
    atEnd_ = in.eof();
}

}  // namespace tessaryn::tool
