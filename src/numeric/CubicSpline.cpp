#include "numeric/CubicSpline.h"

#include <limits>
#include <utility>

#include "numeric/BandMatrix.h"

namespace {

// The doubles nearest to 1/3 and 2/3. They are multiplied in: dividing by 3 or by 1.5 would
// round differently.
constexpr double kOneThird = 0x1.5555555555555p-2;
constexpr double kTwoThirds = 0x1.5555555555555p-1;

// At least two points, no more than a 32-bit index reaches, and an ordinate for each abscissa.
bool PointsUsable(const DoubleArray& x, const DoubleArray& y) {
    return x.Size() >= 2 && x.Size() <= static_cast<size_t>(std::numeric_limits<int32_t>::max()) &&
           y.Size() >= x.Size();
}

// The slope of the chord of piece i. Row i + 1 of the system, the end rows and the piece's c[i]
// all divide these same two differences; the quotient is computed once and used by all three.
double ChordSlope(const double* x, const double* y, int32_t i) {
    return (y[i + 1] - y[i]) / (x[i + 1] - x[i]);
}

// Row i makes the slopes of pieces i - 1 and i agree at x[i]; returns r[i]. The diagonal is
// taken from the two outer abscissae, not as the sum of the two piece widths.
double WriteInteriorRow(BandMatrix& matrix, const double* x, int32_t i, double slopeBefore,
                        double slopeAfter) {
    matrix.At(i, i - 1) = (x[i] - x[i - 1]) * kOneThird;
    matrix.At(i, i) = (x[i + 1] - x[i - 1]) * kTwoThirds;
    matrix.At(i, i + 1) = (x[i + 1] - x[i]) * kOneThird;
    return slopeAfter - slopeBefore;
}

// Row 0, with the chord slope of piece 0; returns r[0].
double WriteFirstRow(BandMatrix& matrix, const double* x, double chord, BoundaryKind kind,
                     double value) {
    if (kind == BoundaryKind::SlopeGiven) {
        // Makes c[0], as the pieces compute it, equal to the given slope.
        const double h = x[1] - x[0];
        matrix.At(0, 0) = h + h;
        matrix.At(0, 1) = h;
        return (chord - value) * 3.0;
    }
    // 2 b[0] is the second derivative at x[0].
    matrix.At(0, 0) = 2.0;
    matrix.At(0, 1) = 0.0;
    return value;
}

// Row m, with the chord slope of piece m - 1; returns r[m].
double WriteLastRow(BandMatrix& matrix, const double* x, int32_t m, double chord, BoundaryKind kind,
                    double value) {
    if (kind == BoundaryKind::SlopeGiven) {
        // Makes the slope of piece m - 1 at x[m] equal to the given slope.
        const double h = x[m] - x[m - 1];
        matrix.At(m, m) = h + h;
        matrix.At(m, m - 1) = h;
        return (value - chord) * 3.0;
    }
    matrix.At(m, m) = 2.0;
    matrix.At(m, m - 1) = 0.0;
    return value;
}

}  // namespace

// The system A b = r for the quadratic coefficients is tridiagonal; it is written into a band
// matrix and solved by its tridiagonal sweep in two passes that carry the rest of the work:
// each row is written just before the forward pass reaches it, and each piece's coefficients are
// computed as soon as the backward pass has solved both of its ends. Every value is the bits of
// the steps done one after the other: the test suite checks this against a literal
// transcription.
//
// Fresh memory costs a page fault per page, which outweighs the arithmetic, so the build takes
// no memory beyond the matrix and the copy of y: r needs no array (each r[i] is used once, by
// its own row), and the matrix's arrays become the spline's as their entries fall out of use.
// The forward pass leaves y[i] in place of the reciprocal of row i, which nothing reads again,
// and the chord slope of piece i in place of the multiplier of row i; the backward pass solves
// b in place and writes a[i] over the upper element of row i, read for the last time by that
// row's step.
bool CubicSpline::Build(const DoubleArray& x, const DoubleArray& y) {
    // Built aside and moved in at the end, so a failed allocation leaves the spline as it was,
    // and x and y may be the spline's own arrays.
    BandMatrix matrix;
    DoubleArray newY;
    if (!PointsUsable(x, y) || !matrix.SetSize(static_cast<int32_t>(x.Size())) ||
        !newY.CopyFrom(y)) {
        return false;
    }
    Fit(x, y, matrix);
    // The diagonal, spent, takes the copy of x into the storage it already has: n entries, so
    // the copy allocates nothing and cannot fail.
    DoubleArray newX = std::move(matrix.UpperDiagonal(0));
    static_cast<void>(newX.CopyFrom(x));
    Adopt(std::move(newX), std::move(newY), matrix);
    return true;
}

bool CubicSpline::Build(DoubleArray&& x, DoubleArray&& y) {
    BandMatrix matrix;
    if (!PointsUsable(x, y) || !matrix.SetSize(static_cast<int32_t>(x.Size()))) {
        return false;
    }
    Fit(x, y, matrix);
    Adopt(std::move(x), std::move(y), matrix);
    return true;
}

void CubicSpline::Fit(const DoubleArray& xIn, const DoubleArray& yIn, BandMatrix& matrix) {
    const double* const x = xIn.Data();
    const double* const y = yIn.Data();
    const int32_t n = matrix.Size();
    const int32_t m = n - 1;

    BandMatrix::TridiagonalSweep sweep(matrix);
    double* const b = matrix.LowerDiagonal(0).Data();
    double* const a = matrix.UpperDiagonal(1).Data();
    double* const c = matrix.LowerDiagonal(1).Data();
    // c[i] holds the chord slope of piece i from the forward pass to the backward one.
    double chord = ChordSlope(x, y, 0);
    double previous = b[0] =
        sweep.Forward(0, WriteFirstRow(matrix, x, chord, leftEndKind, leftEndValue), 0.0);
    c[0] = chord;
    for (int32_t i = 1; i < m; ++i) {
        const double before = chord;
        chord = ChordSlope(x, y, i);
        previous = b[i] = sweep.Forward(i, WriteInteriorRow(matrix, x, i, before, chord), previous);
        c[i] = chord;
    }
    b[m] =
        sweep.Forward(m, WriteLastRow(matrix, x, m, chord, rightEndKind, rightEndValue), previous);

    // b[i + 1] is carried in a register: each row of the back substitution waits on it, and a
    // reload of what was just stored would lengthen that chain.
    double next = b[m] = sweep.Backward(m, b[m], 0.0);
    for (int32_t i = m - 1; i >= 0; --i) {
        const double bi = b[i] = sweep.Backward(i, b[i], next);
        const double h = x[i + 1] - x[i];
        a[i] = ((next - bi) * kOneThird) / h;
        c[i] = c[i] - (((bi + bi) + next) * kOneThird) * h;
        next = bi;
    }

    leftQuad = linearOutside ? 0.0 : b[0];
    leftLinear = c[0];

    // At x[m] the right continuation takes the slope of piece m - 1 there. The flag clears b[m]
    // only after piece m - 1 has used it, so it never changes a piece.
    const double h = x[m] - x[m - 1];
    a[m] = 0.0;
    c[m] = ((a[m - 1] * 3.0) * h) * h + (b[m - 1] + b[m - 1]) * h + c[m - 1];
    if (linearOutside) {
        b[m] = 0.0;
    }
}

void CubicSpline::Adopt(DoubleArray&& x, DoubleArray&& y, BandMatrix& matrix) noexcept {
    knotX = std::move(x);
    knotY = std::move(y);
    cubicCoef = std::move(matrix.UpperDiagonal(1));
    quadCoef = std::move(matrix.LowerDiagonal(0));
    linearCoef = std::move(matrix.LowerDiagonal(1));
}

double CubicSpline::Evaluate(double t) const {
    const int32_t n = static_cast<int32_t>(knotX.Size());
    if (n == 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const double* const x = knotX.Data();
    const double* const y = knotY.Data();
    const double* const a = cubicCoef.Data();
    const double* const b = quadCoef.Data();
    const double* const c = linearCoef.Data();
    const int32_t m = n - 1;

    // The first knot not less than t; 0 for a NaN t, since every comparison with NaN is false.
    int32_t lo = 0;
    int32_t len = n;
    while (len > 0) {
        const int32_t half = len / 2;
        if (x[lo + half] < t) {
            lo = lo + half + 1;
            len = len - half - 1;
        } else {
            len = half;
        }
    }
    const int32_t i = lo > 0 ? lo - 1 : 0;
    const double d = t - x[i];

    if (t < x[0]) {
        return (d * leftQuad + leftLinear) * d + y[0];
    }
    if (t > x[m]) {
        return (d * b[m] + c[m]) * d + y[m];
    }
    return ((d * a[i] + b[i]) * d + c[i]) * d + y[i];
}
