#include "numeric/DoubleArray.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace tessaryn::numeric {

static_assert(sizeof(size_t) == 8, "kMaxLength needs a 64-bit size_t");

namespace {

void CheckLength(size_t count) {
    if (count > DoubleArray::kMaxLength) {
        throw std::length_error("DoubleArray: length beyond 2^61 - 1");
    }
}

// Where the storage comes from depends on its capacity alone, so release finds the matching
// call. Small blocks come from operator new and are cleared here: allocators serve them fastest
// from their own caches. Blocks from 128 KiB up come from calloc, which may take them from the
// system already zero and then need not clear them, sparing a pass over fresh pages; where it
// clears them itself, that pass costs what clearing them here would.
constexpr size_t kCallocFrom = 128 * 1024 / sizeof(double);

double* Allocate(size_t capacity, bool zeroed) {
    if (capacity == 0) {
        return nullptr;
    }
    const size_t bytes = capacity * sizeof(double);
    if (capacity < kCallocFrom) {
        void* block = ::operator new(bytes);
        if (zeroed) {
            std::memset(block, 0, bytes);
        }
        return static_cast<double*>(block);
    }
    void* block = zeroed ? std::calloc(capacity, sizeof(double)) : std::malloc(bytes);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return static_cast<double*>(block);
}

void Release(double* block, size_t capacity) {
    if (capacity < kCallocFrom) {
        ::operator delete(block);
    } else {
        std::free(block);
    }
}

double* AllocateCopy(const double* source, size_t count) {
    double* block = Allocate(count, false);
    if (count != 0) {
        std::memcpy(block, source, count * sizeof(double));
    }
    return block;
}

}  // namespace

DoubleArray::DoubleArray(size_t count) {
    CheckLength(count);
    data_ = Allocate(count, true);
    size_ = count;
    capacity_ = count;
}

DoubleArray::DoubleArray(const DoubleArray& other)
    : data_(AllocateCopy(other.data_, other.size_)), size_(other.size_), capacity_(other.size_) {}

DoubleArray::DoubleArray(DoubleArray&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

DoubleArray& DoubleArray::operator=(const DoubleArray& other) {
    if (this == &other) {
        return *this;
    }
    // Reusing the block we hold saves an allocation and the page faults of fresh memory.
    if (other.size_ <= capacity_) {
        if (other.size_ != 0) {
            std::memcpy(data_, other.data_, other.size_ * sizeof(double));
        }
        size_ = other.size_;
        return *this;
    }
    DoubleArray copy(other);
    Swap(copy);
    return *this;
}

DoubleArray& DoubleArray::operator=(DoubleArray&& other) noexcept {
    DoubleArray taken(std::move(other));
    Swap(taken);
    return *this;
}

DoubleArray::~DoubleArray() {
    Release(data_, capacity_);
}

void DoubleArray::Resize(size_t count) {
    CheckLength(count);
    if (count > capacity_) {
        DoubleArray grown(count);
        if (size_ != 0) {
            std::memcpy(grown.data_, data_, size_ * sizeof(double));
        }
        Swap(grown);
        return;
    }
    if (count > size_) {
        std::memset(data_ + size_, 0, (count - size_) * sizeof(double));
    }
    size_ = count;
}

void DoubleArray::Swap(DoubleArray& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
}

}  // namespace tessaryn::numeric
