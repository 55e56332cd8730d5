// Host arrays for the fuzzer that fault on the first access past their last element.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/GuardedBuffer.h"

namespace tessaryn::fuzzing {

// A host array whose last element ends where an inaccessible page begins, so that reading or
// writing past its end faults. A count of 0 or less gives no elements: the data pointer itself
// then points at the guard page.
class GuardedFloats {
  public:
    explicit GuardedFloats(int32_t count);

    float* data() const { return buffer_.as<float>(); }
    size_t size() const { return size_; }

    // Argument arrays belong to the host: from now on a write faults, and after Seal(false) so
    // does a read.
    void Seal(bool readable);

  private:
    size_t size_;
    support::GuardedBuffer buffer_;
};

}  // namespace tessaryn::fuzzing
