#include "numeric/BandMatrix.h"

#include <algorithm>

void BandMatrix::SetSize(int32_t n, int32_t upperWidth, int32_t lowerWidth) {
    assert(upperWidth >= 0 && lowerWidth >= 0);
    upperDiagonals.resize(static_cast<size_t>(upperWidth) + 1);
    lowerDiagonals.resize(static_cast<size_t>(lowerWidth) + 1);
    // A negative n becomes a length beyond the limit, and the first Resize refuses it.
    const size_t count = static_cast<size_t>(n);
    for (DoubleArray& diagonal : upperDiagonals) {
        diagonal.Resize(count);
    }
    for (DoubleArray& diagonal : lowerDiagonals) {
        diagonal.Resize(count);
    }
}

void BandMatrix::Factorize() {
    const int32_t n = Size();
    const int32_t u = UpperWidth();
    const int32_t l = LowerWidth();
    if (n == 0) {
        return;
    }
    DoubleArray& reciprocal = lowerDiagonals[0];

    // Row scaling: each row is divided through by its own diagonal element as filled.
    for (int32_t i = 0; i < n; ++i) {
        reciprocal[i] = 1.0 / At(i, i);
        const int32_t last = std::min(n - 1, i + u);
        for (int32_t j = std::max(0, i - l); j <= last; ++j) {
            At(i, j) = reciprocal[i] * At(i, j);
        }
        At(i, i) = 1.0;
    }

    // Elimination without row exchanges; each eliminated element becomes its multiplier.
    for (int32_t k = 0; k < n; ++k) {
        const int32_t lastRow = std::min(n - 1, k + l);
        const int32_t lastColumn = std::min(n - 1, k + u);
        for (int32_t i = k + 1; i <= lastRow; ++i) {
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
    DoubleArray x(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        double s = 0.0;
        for (int32_t j = std::max(0, i - l); j < i; ++j) {
            s = s + (At(i, j) * x[j]);
        }
        x[i] = (SavedReciprocal(i) * b[i]) - s;
    }
    return x;
}

DoubleArray BandMatrix::SolveUpper(const DoubleArray& b) const {
    const int32_t n = Size();
    const int32_t u = UpperWidth();
    DoubleArray x(static_cast<size_t>(n));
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
    return SolveUpper(y);
}

// Factorize, SolveLower and SolveUpper for u = l = 1, fused. Row i's scaling, the elimination
// below pivot i - 1 and the forward step of row i only need rows i - 1 and i, so one forward pass
// does them in the order in which the general loops reach each value; the back substitution then
// runs in the result array itself. Every operation, operand and rounding is that of the general
// loops; only the interleaving of independent steps differs. The spare entries lower[0] and
// upper[n - 1] are left alone, as the general loops leave them.
DoubleArray BandMatrix::SolveTridiagonal(const DoubleArray& b) {
    const int32_t n = Size();
    DoubleArray x(static_cast<size_t>(n));
    if (n == 0) {
        return x;
    }
    double* const reciprocal = lowerDiagonals[0].Data();
    double* const lower = lowerDiagonals[1].Data();
    double* const diagonal = upperDiagonals[0].Data();
    double* const upper = upperDiagonals[1].Data();
    const int32_t last = n - 1;

    // Row 0 has no element left of the diagonal and nothing to eliminate.
    reciprocal[0] = 1.0 / diagonal[0];
    if (last > 0) {
        upper[0] = reciprocal[0] * upper[0];
    }
    diagonal[0] = 1.0;
    x[0] = (reciprocal[0] * b[0]) - 0.0;

    for (int32_t i = 1; i <= last; ++i) {
        const double r = 1.0 / diagonal[i];
        reciprocal[i] = r;
        const double scaledLower = r * lower[i];
        if (i < last) {
            upper[i] = r * upper[i];
        }
        // The scaled diagonal element r * A(i, i) is replaced by exactly 1.0 before any use.
        const double m = scaledLower / diagonal[i - 1];
        lower[i] = m;
        diagonal[i] = 1.0 - (m * upper[i - 1]);
        x[i] = (r * b[i]) - (0.0 + (m * x[i - 1]));
    }

    x[last] = (x[last] - 0.0) / diagonal[last];
    for (int32_t i = last - 1; i >= 0; --i) {
        x[i] = (x[i] - (0.0 + (upper[i] * x[i + 1]))) / diagonal[i];
    }
    return x;
}
