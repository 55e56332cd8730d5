#pragma once

#include <cstdint>

namespace tessaryn::numeric::detail {

// BandMatrix's Factorize, SolveLower and SolveUpper for a tridiagonal matrix, one row at a time,
// on the matrix's four arrays: the saved reciprocals, the diagonal below the main one, the main
// diagonal and the one above it, each indexed by row. Row i's scaling, the elimination below
// pivot i - 1 and row i's forward step need only rows i - 1 and i, so Forward(i) does them
// together once row i is filled, after Forward(i - 1); Backward runs from the last row up.
// Every operation, operand and rounding is that of the general loops, so the results are their
// bits; only independent steps are interleaved. The spare entries (lower[0], upper[n - 1]) are
// left alone, as there.
class TridiagonalSweep {
  public:
    TridiagonalSweep(double* reciprocal, double* lower, double* diagonal, double* upper, int32_t n)
        : reciprocal_(reciprocal),
          lower_(lower),
          diagonal_(diagonal),
          upper_(upper),
          last_(n - 1) {}

    // Row i of L * y = D * b: returns y[i] from b[i] and y[i - 1] (ignored for i = 0).
    double Forward(int32_t i, double bi, double previousY) {
        const double r = 1.0 / diagonal_[i];
        reciprocal_[i] = r;
        if (i < last_) {
            upper_[i] = r * upper_[i];
        }
        // The scaled diagonal element r * A(i, i) is replaced by exactly 1.0 before any use.
        diagonal_[i] = 1.0;
        if (i == 0) {
            pivot_ = 1.0;
            return (r * bi) - 0.0;
        }
        const double m = (r * lower_[i]) / pivot_;
        lower_[i] = m;
        pivot_ = diagonal_[i] = 1.0 - (m * upper_[i - 1]);
        // The general loop's sum starts at 0.0, and 0.0 + (-0.0) is +0.0: so -0.0 less a product
        // of -0.0 stays -0.0 here, where subtracting the product alone would give +0.0.
        return (r * bi) - (0.0 + (m * previousY));
    }

    // Row i of U * x = y: returns x[i] from y[i] and x[i + 1] (ignored for the last row).
    double Backward(int32_t i, double yi, double nextX) const {
        if (i == last_) {
            return (yi - 0.0) / diagonal_[i];
        }
        // The sum starts at 0.0, as in the general loop; see Forward.
        return (yi - (0.0 + (upper_[i] * nextX))) / diagonal_[i];
    }

  private:
    double* reciprocal_;
    double* lower_;
    double* diagonal_;
    double* upper_;
    int32_t last_;
    // U's diagonal element of the row before, kept at hand: the elimination of each row waits
    // on it, and a reload from memory would lengthen that chain.
    double pivot_ = 1.0;
};

}  // namespace tessaryn::numeric::detail
