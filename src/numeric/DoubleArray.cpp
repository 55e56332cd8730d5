#include "numeric/DoubleArray.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

static_assert(sizeof(size_t) == 8, "kMaxLength needs a 64-bit size_t");

namespace {

void CheckLength(size_t count) {
    if (count > DoubleArray::kMaxLength) {
        throw std::length_error("DoubleArray: length beyond 2^61 - 1");
    }
}

// calloc rather than malloc and a fill: memory fresh from the system is already zero, and calloc
// knows when it need not clear it.
double* AllocateZeros(size_t count) {
    if (count == 0) {
        return nullptr;
    }
    void* block = std::calloc(count, sizeof(double));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return static_cast<double*>(block);
}

double* AllocateCopy(const double* source, size_t count) {
    if (count == 0) {
        return nullptr;
    }
    void* block = std::malloc(count * sizeof(double));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    std::memcpy(block, source, count * sizeof(double));
    return static_cast<double*>(block);
}

}  // namespace

DoubleArray::DoubleArray(size_t count) {
    CheckLength(count);
    data_ = AllocateZeros(count);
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
    std::free(data_);
}

void DoubleArray::Resize(size_t count) {
    CheckLength(count);
    // From nothing, calloc spares clearing memory that the system hands over already zero.
    if (capacity_ == 0) {
        DoubleArray zeros(count);
        Swap(zeros);
        return;
    }
    if (count > capacity_) {
        void* block = std::realloc(data_, count * sizeof(double));
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        data_ = static_cast<double*>(block);
        capacity_ = count;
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
