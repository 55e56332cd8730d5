// The double array's allocation, resizing and copying, each failing as false rather than throwing.
#include "numeric/DoubleArray.h"

#include <cstdlib>
#include <cstring>

namespace tessaryn::numeric {

static_assert(sizeof(size_t) == 8, "kMaxLength needs a 64-bit size_t");

namespace {

// Blocks from 128 KiB up come from calloc, which may take them from the system already zero and
// then need not clear them, sparing a pass over fresh pages; where it clears them itself, that
// pass costs what clearing them here would. Smaller ones come from malloc and are cleared here:
// allocators serve them fastest from their own caches, which calloc may pass by (glibc's does).
constexpr size_t kCallocFrom = 128 * 1024 / sizeof(double);

// Out of line, so that the compiler cannot merge a malloc and the clearing of its block into a
// calloc, which would undo the choice above.
[[gnu::noinline]] void Clear(double* block, size_t count) {
    std::memset(block, 0, count * sizeof(double));
}

// Null when memory is exhausted; also null, and not a failure, for a capacity of 0.
double* Allocate(size_t capacity, bool zeroed) {
    if (capacity == 0) {
        return nullptr;
    }
    if (zeroed && capacity >= kCallocFrom) {
        return static_cast<double*>(std::calloc(capacity, sizeof(double)));
    }
    double* const block = static_cast<double*>(std::malloc(capacity * sizeof(double)));
    if (zeroed && block != nullptr) {
        Clear(block, capacity);
    }
    return block;
}

}  // namespace

bool DoubleArray::Resize(size_t count) {
    return SetSize(count, true);
}

bool DoubleArray::ResizeForOverwrite(size_t count) {
    return SetSize(count, false);
}

bool DoubleArray::SetSize(size_t count, bool zeroNew) {
    if (count > kMaxLength) {
        return false;
    }
    if (count > capacity_) {
        double* grown = Allocate(count, zeroNew);
        if (grown == nullptr) {
            return false;
        }
        // A new array, the usual case, has no block to copy from or to release.
        if (data_ != nullptr) {
            std::memcpy(grown, data_, size_ * sizeof(double));
            std::free(data_);
        }
        data_ = grown;
        size_ = count;
        capacity_ = count;
        return true;
    }
    if (zeroNew && count > size_) {
        std::memset(data_ + size_, 0, (count - size_) * sizeof(double));
    }
    size_ = count;
    return true;
}

bool DoubleArray::CopyFrom(const DoubleArray& other) {
    if (this == &other) {
        return true;
    }
    // Reusing the block we hold saves an allocation and the page faults of fresh memory.
    if (other.size_ > capacity_) {
        double* block = Allocate(other.size_, false);
        if (block == nullptr) {
            return false;
        }
        std::free(data_);
        data_ = block;
        capacity_ = other.size_;
    }
    if (other.size_ != 0) {
        std::memcpy(data_, other.data_, other.size_ * sizeof(double));
    }
    size_ = other.size_;
    return true;
}

}  // namespace tessaryn::numeric
