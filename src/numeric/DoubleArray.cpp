#include "numeric/DoubleArray.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace tessaryn::numeric {

static_assert(sizeof(size_t) == 8, "kMaxLength needs a 64-bit size_t");

namespace {

// Blocks from 128 KiB up come from calloc, which may take them from the system already zero and
// then need not clear them, sparing a pass over fresh pages; where it clears them itself, that
// pass costs what clearing them here would. Smaller ones are cleared here: allocators serve them
// fastest from their own caches.
constexpr size_t kCallocFrom = 128 * 1024 / sizeof(double);

// Null when memory is exhausted; also null, and not a failure, for a capacity of 0.
double* Allocate(size_t capacity, bool zeroed) {
    if (capacity == 0) {
        return nullptr;
    }
    if (zeroed && capacity >= kCallocFrom) {
        return static_cast<double*>(std::calloc(capacity, sizeof(double)));
    }
    void* block = std::malloc(capacity * sizeof(double));
    if (zeroed && block != nullptr) {
        std::memset(block, 0, capacity * sizeof(double));
    }
    return static_cast<double*>(block);
}

}  // namespace

DoubleArray::DoubleArray(DoubleArray&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

DoubleArray& DoubleArray::operator=(DoubleArray&& other) noexcept {
    DoubleArray taken(std::move(other));
    Swap(taken);
    return *this;
}

DoubleArray::~DoubleArray() {
    std::free(data_);
}

bool DoubleArray::Resize(size_t count) {
    if (count > kMaxLength) {
        return false;
    }
    if (count > capacity_) {
        double* grown = Allocate(count, true);
        if (grown == nullptr) {
            return false;
        }
        if (size_ != 0) {
            std::memcpy(grown, data_, size_ * sizeof(double));
        }
        std::free(data_);
        data_ = grown;
        size_ = count;
        capacity_ = count;
        return true;
    }
    if (count > size_) {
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

void DoubleArray::Swap(DoubleArray& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
}

}  // namespace tessaryn::numeric
