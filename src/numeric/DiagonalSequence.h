// The diagonals of a band matrix, kept as a sequence that never throws.
#pragma once

#include <cstddef>

#include "numeric/DoubleArray.h"

namespace tessaryn::numeric {

// A resizable, indexable sequence of DoubleArray: the diagonals of a band matrix. Like the
// arrays it holds, it reports exhausted memory as a value instead of throwing.
class DiagonalSequence {
  public:
    DiagonalSequence() = default;
    DiagonalSequence(const DiagonalSequence&) = delete;
    DiagonalSequence& operator=(const DiagonalSequence&) = delete;
    DiagonalSequence(DiagonalSequence&& other) noexcept;
    DiagonalSequence& operator=(DiagonalSequence&& other) noexcept;
    ~DiagonalSequence();

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    DoubleArray& operator[](size_t index) { return arrays_[index]; }
    const DoubleArray& operator[](size_t index) const { return arrays_[index]; }
    DoubleArray* begin() { return arrays_; }
    DoubleArray* end() { return arrays_ + count_; }

    // Holds exactly count arrays: missing ones are added empty, those beyond count released.
    // False when memory is exhausted; the sequence is then unchanged.
    [[nodiscard]] bool Resize(size_t count);

  private:
    void Release() noexcept;

    DoubleArray* arrays_ = nullptr;
    size_t count_ = 0;
};

}  // namespace tessaryn::numeric
