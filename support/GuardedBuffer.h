#pragma once

#include <cstddef>

namespace support {

// `size` bytes that end exactly where an inaccessible page begins, so that reading or writing
// one byte past the end faults at once instead of going unnoticed.
class GuardedBuffer {
  public:
    explicit GuardedBuffer(size_t size);
    ~GuardedBuffer();
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    void* data() const { return data_; }
    template <typename T>
    T* as() const {
        return static_cast<T*>(data_);
    }

  private:
    void* mapping_;
    size_t mappingSize_;
    void* data_;
};

}  // namespace support
