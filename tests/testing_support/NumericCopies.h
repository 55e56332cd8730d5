// Zeroed arrays and copies of the numeric core's values, for tests; they stop when memory runs out.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "numeric/BandMatrix.h"
#include "numeric/DoubleArray.h"

namespace tessaryn::testing_support {

using tessaryn::numeric::BandMatrix;
using tessaryn::numeric::DoubleArray;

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

// A filled matrix, before it is factorized: its band elements. The saved reciprocals and the
// spare entries are 0.0 in both until a factorization writes them.
inline BandMatrix CopyOf(const BandMatrix& original) {
    const int32_t n = original.Size();
    BandMatrix copy;
    if (!copy.SetSize(n, original.UpperWidth(), original.LowerWidth())) {
        std::abort();
    }
    for (int32_t i = 0; i < n; ++i) {
        const int32_t last = std::min(n - 1, i + original.UpperWidth());
        for (int32_t j = std::max(0, i - original.LowerWidth()); j <= last; ++j) {
            copy.At(i, j) = original.At(i, j);
        }
    }
    return copy;
}

}  // namespace tessaryn::testing_support
