#pragma once

#include <cstdlib>

#include "numeric/BandMatrix.h"
#include "numeric/DoubleArray.h"

namespace testing_support {

// The numerical core reports exhausted memory as a value; a test that runs out of it for these
// small arrays cannot go on, so these helpers stop it.
inline DoubleArray Zeros(size_t count) {
    DoubleArray array;
    if (!array.Resize(count)) {
        std::abort();
    }
    return array;
}

inline DoubleArray CopyOf(const DoubleArray& original) {
    DoubleArray copy;
    if (!copy.CopyFrom(original)) {
        std::abort();
    }
    return copy;
}

// Every array of both sequences, spare entries included.
inline BandMatrix CopyOf(const BandMatrix& original) {
    BandMatrix copy;
    if (!copy.SetSize(original.Size(), original.UpperWidth(), original.LowerWidth())) {
        std::abort();
    }
    for (int32_t d = 0; d <= original.UpperWidth(); ++d) {
        copy.UpperDiagonal(d) = CopyOf(original.UpperDiagonal(d));
    }
    for (int32_t d = 0; d <= original.LowerWidth(); ++d) {
        copy.LowerDiagonal(d) = CopyOf(original.LowerDiagonal(d));
    }
    return copy;
}

}  // namespace testing_support
