// Buffers a stream's bytes and writes them to the file, keeping the system's reason if one fails.
#include "output/FileWriteBuffer.h"

#include <ostream>

namespace tessaryn::tool {

namespace {

constexpr size_t kBufferSize = 1 << 16;

}  // namespace

FileWriteBuffer::FileWriteBuffer(NativeFile file) : file_(file), buffer_(kBufferSize) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

FileWriteBuffer::~FileWriteBuffer() {
    Drain();
}

bool FileWriteBuffer::Put(const char* data, size_t size) {
    if (!failure_.empty()) {
        return false;
    }
    const WriteStatus status = WriteAll(file_, data, size);
    if (status != WriteStatus::Written) {
        closedPipe_ = status == WriteStatus::ReaderGone;
        failure_ = LastSystemError();
        return false;
    }
    return true;
}

// Resetting the pointers leaves the bytes in place for Put; after a failure they are dropped, not
// retried.
bool FileWriteBuffer::Drain() {
    const size_t held = static_cast<size_t>(pptr() - pbase());
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return Put(buffer_.data(), held);
}

FileWriteBuffer::int_type FileWriteBuffer::overflow(int_type c) {
    if (!Drain()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    // An eof argument only asks for room, so not_eof turns it into a value that does not read as
    // failure.
    return traits_type::not_eof(c);
}

std::streamsize FileWriteBuffer::xsputn(const char* data, std::streamsize count) {
    const size_t size = static_cast<size_t>(count);
    if (size <= static_cast<size_t>(epptr() - pptr())) {
        traits_type::copy(pptr(), data, size);
        pbump(static_cast<int>(size));
        return count;
    }
    // Large writes skip the buffer.
    return Drain() && Put(data, size) ? count : 0;
}

int FileWriteBuffer::sync() {
    return Drain() ? 0 : -1;
}

std::string WriteFailure(const std::ostream& out) {
    const auto* buffer = dynamic_cast<const FileWriteBuffer*>(out.rdbuf());
    return buffer != nullptr ? buffer->Failure() : std::string();
}

}  // namespace tessaryn::tool
