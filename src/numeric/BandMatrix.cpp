// The band matrix's sizing, its LU factorization and the substitutions that solve with it.
#include "numeric/BandMatrix.h"

#include <algorithm>

#include "numeric/detail/TridiagonalSweep.h"

namespace tessaryn::numeric {

bool BandMatrix::SetSize(int32_t n, int32_t upperWidth, int32_t lowerWidth) {
    assert(upperWidth >= 0 && lowerWidth >= 0);
    if (!upperDiagonals.Resize(static_cast<size_t>(upperWidth) + 1) ||
        !lowerDiagonals.Resize(static_cast<size_t>(lowerWidth) + 1)) {
        return false;
    }
    // A negative n becomes a length beyond the limit, and the first Resize refuses it.
    const size_t count = static_cast<size_t>(n);
    for (DoubleArray& diagonal : upperDiagonals) {
        if (!diagonal.Resize(count)) {
            return false;
        }
    }
    for (DoubleArray& diagonal : lowerDiagonals) {
        if (!diagonal.Resize(count)) {
            return false;
        }
    }
    return true;
}

void BandMatrix::Factorize() {
    const int32_t n = Size();
    const int32_t u = UpperWidth();
    const int32_t l = LowerWidth();
    // A matrix never sized may hold no diagonals, so this return precedes the access to
    // lowerDiagonals[0].
    if (n == 0) {
        return;
    }
    DoubleArray& reciprocal = lowerDiagonals[0];

    // Row scaling: each row is divided through by its own diagonal element as filled.
    for (int32_t i = 0; i < n; ++i) {
        // Saved before the loop below, which also scales At(i, i) itself.
        reciprocal[i] = 1.0 / At(i, i);
        const int32_t last = std::min(n - 1, i + u);
        for (int32_t j = std::max(0, i - l); j <= last; ++j) {
            At(i, j) = reciprocal[i] * At(i, j);
        }
        // Set outright because the rounded product can miss 1.0: 49.0 * (1.0 / 49.0) gives just
        // under it.
        At(i, i) = 1.0;
    }

    // Elimination without row exchanges; each eliminated element becomes its multiplier.
    for (int32_t k = 0; k < n; ++k) {
        // With i and j both above k and within these limits, j - i stays inside the band, so
        // elimination needs no extra storage.
        const int32_t lastRow = std::min(n - 1, k + l);
        const int32_t lastColumn = std::min(n - 1, k + u);
        for (int32_t i = k + 1; i <= lastRow; ++i) {
            // Rows (2, 4) and (1, 4) scale to (1, 2) and (0.25, 1); m is 0.25 and the last pivot
            // becomes 1 - 0.25 * 2 = 0.5.
            const double m = At(i, k) / At(k, k);
            At(i, k) = m;
            for (int32_t j = k + 1; j <= lastColumn; ++j) {
                At(i, j) = At(i, j) - (m * At(k, j));
            }
        }
    }
}

DoubleArray BandMatrix::SolveLower(const DoubleArray& b) const {
    const int32_t n = Size();
    const int32_t l = LowerWidth();
    DoubleArray x;
    if (!x.Resize(static_cast<size_t>(n))) {
        return x;
    }
    for (int32_t i = 0; i < n; ++i) {
        double s = 0.0;
        for (int32_t j = std::max(0, i - l); j < i; ++j) {
            s = s + (At(i, j) * x[j]);
        }
        // L's unit diagonal needs no division. In the example under Factorize, b = (6, 5) gives
        // 0.5 * 6 = 3, then 0.25 * 5 - 0.25 * 3 = 0.5.
        x[i] = (SavedReciprocal(i) * b[i]) - s;
    }
    return x;
}

DoubleArray BandMatrix::SolveUpper(const DoubleArray& b) const {
    const int32_t n = Size();
    const int32_t u = UpperWidth();
    DoubleArray x;
    if (!x.Resize(static_cast<size_t>(n))) {
        return x;
    }
    // Runs upwards because row i needs the x values to its right.
    for (int32_t i = n - 1; i >= 0; --i) {
        double s = 0.0;
        const int32_t last = std::min(n - 1, i + u);
        for (int32_t j = i + 1; j <= last; ++j) {
            s = s + (At(i, j) * x[j]);
        }
        // A true division by U's diagonal: no reciprocal of it is formed.
        x[i] = (b[i] - s) / At(i, i);
    }
    return x;
}

DoubleArray BandMatrix::Solve(const DoubleArray& b) {
    if (UpperWidth() == 1 && LowerWidth() == 1) {
        return SolveTridiagonal(b);
    }
    Factorize();
    const DoubleArray y = SolveLower(b);
    // Compared with Size() rather than zero, since an empty y is the correct answer when n is 0.
    if (y.Size() != static_cast<size_t>(Size())) {
        return DoubleArray();
    }
    return SolveUpper(y);
}

DoubleArray BandMatrix::SolveTridiagonal(const DoubleArray& b) {
    const int32_t n = Size();
    DoubleArray x;
    if (!x.Resize(static_cast<size_t>(n))) {
        return x;
    }
    detail::TridiagonalSweep sweep(lowerDiagonals[0].Data(), lowerDiagonals[1].Data(),
                                   upperDiagonals[0].Data(), upperDiagonals[1].Data(), n);
    for (int32_t i = 0; i < n; ++i) {
        x[i] = sweep.Forward(i, b[i]);
    }
    // In place: x[i] still holds y[i] when its row is reached.
    double next = 0.0;
    // The last row has no right neighbour, hence the starting next of 0.0; afterwards next carries
    // x[i + 1].
    for (int32_t i = n - 1; i >= 0; --i) {
        next = x[i] = sweep.Backward(i, x[i], next);
    }
    return x;
}

}  // namespace tessaryn::numeric
