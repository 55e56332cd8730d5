// Memory between inaccessible pages, so that a stray access faults at once.
#pragma once

#include <cstddef>

namespace tessaryn::support {

// `size` bytes between two inaccessible pages, placed against one of them, so that reading or
// writing one byte past that edge faults at once instead of going unnoticed.
class GuardedBuffer {
  public:
    enum class Placement { EndAtGuard, StartAtGuard };
    enum class Access { None, Read, ReadWrite };

    explicit GuardedBuffer(size_t size, Placement placement = Placement::EndAtGuard);
    ~GuardedBuffer();
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    void* data() const { return data_; }
    size_t size() const { return size_; }
    template <typename T>
    T* as() const {
        return static_cast<T*>(data_);
    }

    // The whole mapping, both guard pages included: a fault anywhere in it concerns this buffer.
    const char* MappingBegin() const { return static_cast<const char*>(mapping_); }
    const char* MappingEnd() const { return MappingBegin() + mappingSize_; }

    // Changes what may be done with the pages that hold the data; the guards stay inaccessible.
    void Protect(Access access);

  private:
    void* mapping_;
    size_t mappingSize_;
    size_t page_;
    size_t size_;
    void* data_;
};

}  // namespace tessaryn::support
