// The band matrix's factorization and substitutions, one row at a time, for three diagonals.
#pragma once

#include <cstdint>

namespace tessaryn::numeric::detail {

// BandMatrix's Factorize, SolveLower and SolveUpper for a tridiagonal matrix, one row at a time.
// Row i's scaling, the elimination below pivot i - 1 and row i's forward step need only rows
// i - 1 and i, so one step does them together once row i is known; the back substitution runs
// from the last row up. Every operation, operand and rounding is that of the general loops, so
// the results are their bits; only independent steps are interleaved.
//
// The steps take the row's elements as values and return what the row yields, so that a caller
// keeps only what it reads again: the band matrix keeps every factor, the spline build only U
// and the forward result.

// What one row of the forward sweep yields: the row's factors and its entry of y in L y = D b.
struct ForwardRow {
    double reciprocal;  // R(i) = 1 / A(i, i), A as filled
    double multiplier;  // L(i, i - 1); 0.0 on row 0, which has none
    double pivot;       // U(i, i)
    double upper;       // U(i, i + 1); meaningless on the last row, which has none
    double y;
};

// Row 0, from its diagonal and upper elements as filled and b[0].
inline ForwardRow FirstForwardRow(double diagonal, double upper, double b) {
    const double r = 1.0 / diagonal;
    // The scaled diagonal element r * A(0, 0) is replaced by exactly 1.0 before any use.
    return {r, 0.0, 1.0, r * upper, (r * b) - 0.0};
}

// Row i >= 1, from its three elements as filled, b[i] and what row i - 1 yielded.
inline ForwardRow NextForwardRow(double lower, double diagonal, double upper, double b,
                                 const ForwardRow& before) {
    const double r = 1.0 / diagonal;
    const double m = (r * lower) / before.pivot;
    // The general loop's sum starts at 0.0, and 0.0 + (-0.0) is +0.0: so -0.0 less a product of
    // -0.0 stays -0.0 here, where subtracting the product alone would give +0.0.
    return {r, m, 1.0 - (m * before.upper), r * upper, (r * b) - (0.0 + (m * before.y))};
}

// Row i of U x = y for the last row, and for every row above it given x[i + 1].
inline double LastBackwardRow(double y, double pivot) {
    return (y - 0.0) / pivot;
}
inline double BackwardRow(double y, double pivot, double upper, double nextX) {
    // The sum starts at 0.0, as in the general loop; see NextForwardRow.
    return (y - (0.0 + (upper * nextX))) / pivot;
}

// The steps on a band matrix's four arrays, each indexed by row: the saved reciprocals, the
// diagonal below the main one, the main diagonal and the one above it. Every factor is stored
// where the general loops store it; the spare entries (lower[0], upper[n - 1]) are left alone,
// as there. Forward(i) comes after Forward(i - 1); Backward runs from the last row up.
class TridiagonalSweep {
  public:
    TridiagonalSweep(double* reciprocal, double* lower, double* diagonal, double* upper, int32_t n)
        : reciprocal_(reciprocal),
          lower_(lower),
          diagonal_(diagonal),
          upper_(upper),
          last_(n - 1) {}

    // Row i of L * y = D * b: returns y[i] from b[i] and the rows before.
    double Forward(int32_t i, double bi) {
        const double upper = i < last_ ? upper_[i] : 0.0;
        row_ = i == 0 ? FirstForwardRow(diagonal_[i], upper, bi)
                      : NextForwardRow(lower_[i], diagonal_[i], upper, bi, row_);
        reciprocal_[i] = row_.reciprocal;
        if (i > 0) {
            lower_[i] = row_.multiplier;
        }
        diagonal_[i] = row_.pivot;
        if (i < last_) {
            upper_[i] = row_.upper;
        }
        return row_.y;
    }

    // Row i of U * x = y: returns x[i] from y[i] and x[i + 1] (ignored for the last row).
    double Backward(int32_t i, double yi, double nextX) const {
        if (i == last_) {
            return LastBackwardRow(yi, diagonal_[i]);
        }
        return BackwardRow(yi, diagonal_[i], upper_[i], nextX);
    }

  private:
    double* reciprocal_;
    double* lower_;
    double* diagonal_;
    double* upper_;
    int32_t last_;
    // What the row before yielded, kept at hand: the elimination of each row waits on its pivot,
    // and a reload from memory would lengthen that chain.
    ForwardRow row_{};
};

}  // namespace tessaryn::numeric::detail
