// A band matrix of doubles, its LU factorization and its substitutions.
#pragma once

#include <cassert>
#include <cstdint>

#include "numeric/DiagonalSequence.h"
#include "numeric/DoubleArray.h"

namespace tessaryn::numeric {

// A square n x n matrix of doubles that is zero outside a band around the main diagonal, stored
// diagonal by diagonal, with an in-place LU factorization (rows scaled first, no row exchanges)
// and forward and back substitution.
//
// upperDiagonals[0] is the main diagonal and upperDiagonals[d] the d-th diagonal above it;
// lowerDiagonals[d], d >= 1, is the d-th diagonal below it, and lowerDiagonals[0] keeps the
// reciprocal of each row's diagonal element as it was filled. Element (i, j) sits at index i of
// its diagonal, so the last d entries of an upper diagonal and the first d of a lower one belong
// to no position: they stay 0.0 and nothing reads or writes them.
//
// Every result is the same bits as the loops below run in the order written, each product
// rounded before it is added or subtracted. Zero pivots are not detected: infinities and NaNs
// flow into the factors and the solution. Exhausted memory is reported as a value, never thrown.
class BandMatrix {
  public:
    // A tridiagonal n x n matrix: one diagonal above and one below the main one.
    [[nodiscard]] bool SetSize(int32_t n) { return SetSize(n, 1, 1); }
    // Keeps the values of the positions that remain; new entries are 0.0. False for a negative
    // n (the widths then take their new values, but no entry changes), and when memory is
    // exhausted, which may leave some arrays resized and others not.
    [[nodiscard]] bool SetSize(int32_t n, int32_t upperWidth, int32_t lowerWidth);

    int32_t Size() const {
        return upperDiagonals.empty() ? 0 : static_cast<int32_t>(upperDiagonals[0].Size());
    }
    int32_t UpperWidth() const { return static_cast<int32_t>(upperDiagonals.size()) - 1; }
    int32_t LowerWidth() const { return static_cast<int32_t>(lowerDiagonals.size()) - 1; }

    // The element (i, j), 0 <= i < n, -l <= j - i <= u; checked only by debug builds.
    const double& At(int32_t i, int32_t j) const {
        const int32_t d = j - i;
        assert(i >= 0 && i < Size());
        assert(d >= -LowerWidth() && d <= UpperWidth());
        return d >= 0 ? upperDiagonals[d][i] : lowerDiagonals[-d][i];
    }
    double& At(int32_t i, int32_t j) {
        return const_cast<double&>(static_cast<const BandMatrix&>(*this).At(i, j));
    }
    double SavedReciprocal(int32_t i) const {
        assert(i >= 0 && i < Size());
        return lowerDiagonals[0][i];
    }

    // The stored diagonals, for inspecting the factors.
    const DoubleArray& UpperDiagonal(int32_t d) const { return upperDiagonals[d]; }
    const DoubleArray& LowerDiagonal(int32_t d) const { return lowerDiagonals[d]; }

    // Replaces the filled matrix A by the factors L and U of D * A, with D the diagonal of the
    // saved reciprocals; D * A has a diagonal of exactly 1.0. Nothing records that this has
    // happened: factorizing again factorizes the factors.
    void Factorize();
    // On the factors: L * x = D * b and U * x = b. Read b[0 ... n - 1] only. A result of fewer
    // than n entries (none) means that memory ran out; so for Solve.
    DoubleArray SolveLower(const DoubleArray& b) const;
    DoubleArray SolveUpper(const DoubleArray& b) const;
    // Factorizes, on every call, and solves A * x = b. A tridiagonal matrix takes the row-by-row
    // sweep, forward then back, which performs the same operations in the same order as the
    // general loops.
    DoubleArray Solve(const DoubleArray& b);

  private:
    DoubleArray SolveTridiagonal(const DoubleArray& b);

    DiagonalSequence upperDiagonals;
    DiagonalSequence lowerDiagonals;
};

}  // namespace tessaryn::numeric
