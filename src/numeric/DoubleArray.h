#pragma once

#include <cstddef>

namespace tessaryn::numeric {

// A contiguous, growable array of doubles. New entries, from construction or from growing, are
// 0.0; shrinking drops the entries beyond the new length.
class DoubleArray {
  public:
    // The same limit on every platform, so a length that fails on one fails on all; it is also
    // small enough that the byte count of any allowed length cannot overflow.
    static constexpr size_t kMaxLength = (size_t{1} << 61) - 1;

    DoubleArray() = default;
    // Raises std::length_error beyond kMaxLength (before allocating) and std::bad_alloc when
    // memory is exhausted.
    explicit DoubleArray(size_t count);
    DoubleArray(const DoubleArray& other);
    DoubleArray(DoubleArray&& other) noexcept;
    DoubleArray& operator=(const DoubleArray& other);
    DoubleArray& operator=(DoubleArray&& other) noexcept;
    ~DoubleArray();

    size_t Size() const { return size_; }
    double& operator[](size_t index) { return data_[index]; }
    const double& operator[](size_t index) const { return data_[index]; }
    double* Data() { return data_; }
    const double* Data() const { return data_; }

    // Same errors as construction; on an error the array is unchanged.
    void Resize(size_t count);

  private:
    void Swap(DoubleArray& other) noexcept;

    double* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace tessaryn::numeric
