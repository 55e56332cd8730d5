// A growable array of doubles that reports exhausted memory instead of throwing.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <utility>

namespace tessaryn::numeric {

// A contiguous, growable array of doubles. New entries, from growing, are 0.0; shrinking drops
// the entries beyond the new length. ResizeForOverwrite alone leaves new entries unset, for a
// caller that writes every one of them before it reads any.
//
// Nothing here throws: an operation that needs memory reports whether it got it, and on failure
// leaves the array as it was. The plug-in is built without C++ exceptions, so that a load brings
// none of the runtime's exception machinery into the host (an emergency pool allocated per load,
// a thread-local key taken on the first throw).
class DoubleArray {
  public:
    // The same limit on every platform, so a length that fails on one fails on all; it is also
    // small enough that the byte count of any allowed length cannot overflow.
    static constexpr size_t kMaxLength = (size_t{1} << 61) - 1;

    DoubleArray() = default;
    // A copy can fail, so it is made by CopyFrom and never implicitly.
    DoubleArray(const DoubleArray&) = delete;
    DoubleArray& operator=(const DoubleArray&) = delete;
    // Inline, and the release of an empty array calls nothing: the husks that moves leave behind,
    // several in every spline build, cost no call to destroy.
    DoubleArray(DoubleArray&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    DoubleArray& operator=(DoubleArray&& other) noexcept {
        DoubleArray taken(std::move(other));
        Swap(taken);
        return *this;
    }
    ~DoubleArray() {
        if (data_ != nullptr) {
            std::free(data_);
        }
    }

    size_t Size() const { return size_; }
    double& operator[](size_t index) { return data_[index]; }
    const double& operator[](size_t index) const { return data_[index]; }
    double* Data() { return data_; }
    const double* Data() const { return data_; }

    // False for a count beyond kMaxLength (refused before anything is allocated) and when memory
    // is exhausted; the array is then unchanged.
    [[nodiscard]] bool Resize(size_t count);
    // Resize without the zeros: the entries kept stay as they are, and the new ones hold whatever
    // the memory held. Only for an array whose new entries are all written before any is read,
    // where clearing them would be a pass over memory for nothing.
    [[nodiscard]] bool ResizeForOverwrite(size_t count);
    // Makes this array hold the entries of other. False when memory is exhausted; the array is
    // then unchanged. Reuses the storage this array holds where it is large enough.
    [[nodiscard]] bool CopyFrom(const DoubleArray& other);

  private:
    [[nodiscard]] bool SetSize(size_t count, bool zeroNew);
    void Swap(DoubleArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

    double* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace tessaryn::numeric
