#include "numeric/detail/FusedSplineBuild.h"

#include "numeric/detail/TridiagonalSweep.h"

namespace tessaryn::numeric::detail {

namespace {

// The doubles nearest to 1/3 and 2/3. They are multiplied in: dividing by 3 or by 1.5 would
// round differently.
constexpr double kOneThird = 0x1.5555555555555p-2;
constexpr double kTwoThirds = 0x1.5555555555555p-1;

}  // namespace

// The system A b = r is tridiagonal, and its matrix lives in the arrays that become the
// spline's: each entry is read for the last time just before its slot takes its next role.
// Entry i of each array, through the build (z solves L z = D r, the forward sweep's result):
//
//   array       row i written   forward sweep of row i       backward sweep of row i   at the end
//   c           A(i, i - 1)     multiplier; then chord[i]    c[i]                      linearCoef
//   diagonal    A(i, i)         U(i, i)                      read                      spent
//   a           A(i, i + 1)     U(i, i + 1)                  read; then a[i]           cubicCoef
//   b           -               1 / A(i, i); then z[i]       b[i]                      quadCoef
//
// chord[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]), the chord slope of piece i: the interior rows,
// the end rows and c[i] all divide these same two differences, so the quotient is computed once.
// r needs no array: each r[i] is used once, by its own row's forward step.
LeftContinuation FusedSplineBuild(const double* x, const double* y, int32_t n,
                                  const SplineSettings& settings, SplineBuildArrays& arrays) {
    const int32_t m = n - 1;
    // Each array under the name of its role at each stage; names of one array are one pointer.
    double* const subdiagonal = arrays.c.Data();
    double* const chord = subdiagonal;
    double* const c = subdiagonal;
    double* const diagonal = arrays.diagonal.Data();
    double* const superdiagonal = arrays.a.Data();
    double* const a = superdiagonal;
    double* const reciprocal = arrays.b.Data();
    double* const z = reciprocal;
    double* const b = reciprocal;

    TridiagonalSweep sweep(reciprocal, subdiagonal, diagonal, superdiagonal, n);

    // Row 0, from the end condition at x[0].
    double chordBefore = (y[1] - y[0]) / (x[1] - x[0]);
    double r0;
    if (settings.leftEndKind == BoundaryKind::SlopeGiven) {
        // Makes c[0], as the pieces compute it, equal to the given slope.
        const double h = x[1] - x[0];
        diagonal[0] = h + h;
        superdiagonal[0] = h;
        r0 = (chordBefore - settings.leftEndValue) * 3.0;
    } else {
        // 2 b[0] is the second derivative at x[0].
        diagonal[0] = 2.0;
        superdiagonal[0] = 0.0;
        r0 = settings.leftEndValue;
    }
    double zBefore = z[0] = sweep.Forward(0, r0, 0.0);
    chord[0] = chordBefore;

    // Interior rows: the slopes of pieces i - 1 and i agree at x[i]. The diagonal is taken from
    // the two outer abscissae, not as the sum of the two piece widths.
    for (int32_t i = 1; i < m; ++i) {
        const double chordAfter = (y[i + 1] - y[i]) / (x[i + 1] - x[i]);
        subdiagonal[i] = (x[i] - x[i - 1]) * kOneThird;
        diagonal[i] = (x[i + 1] - x[i - 1]) * kTwoThirds;
        superdiagonal[i] = (x[i + 1] - x[i]) * kOneThird;
        const double ri = chordAfter - chordBefore;
        zBefore = z[i] = sweep.Forward(i, ri, zBefore);
        chord[i] = chordAfter;
        chordBefore = chordAfter;
    }

    // Row m, from the end condition at x[m].
    double rm;
    if (settings.rightEndKind == BoundaryKind::SlopeGiven) {
        // Makes the slope of piece m - 1 at x[m] equal to the given slope.
        const double h = x[m] - x[m - 1];
        diagonal[m] = h + h;
        subdiagonal[m] = h;
        rm = (settings.rightEndValue - chordBefore) * 3.0;
    } else {
        diagonal[m] = 2.0;
        subdiagonal[m] = 0.0;
        rm = settings.rightEndValue;
    }
    z[m] = sweep.Forward(m, rm, zBefore);

    // The pieces, from the last up, each as soon as b at both of its ends is known. b[i + 1] is
    // carried in a register: each row of the back substitution waits on it, and a reload of what
    // was just stored would lengthen that chain.
    double bAfter = b[m] = sweep.Backward(m, z[m], 0.0);
    for (int32_t i = m - 1; i >= 0; --i) {
        const double bi = b[i] = sweep.Backward(i, z[i], bAfter);
        const double h = x[i + 1] - x[i];
        // a[i] = ((b[i + 1] - b[i]) (1/3)) / h
        a[i] = ((bAfter - bi) * kOneThird) / h;
        // c[i] = (y[i + 1] - y[i]) / h - ((2 b[i] + b[i + 1]) (1/3)) h
        c[i] = chord[i] - (((bi + bi) + bAfter) * kOneThird) * h;
        bAfter = bi;
    }

    const LeftContinuation left{settings.linearOutside ? 0.0 : b[0], c[0]};

    // At x[m] the right continuation takes the slope of piece m - 1 there. The flag clears b[m]
    // only after piece m - 1 has used it, so it never changes a piece.
    const double h = x[m] - x[m - 1];
    a[m] = 0.0;
    c[m] = ((a[m - 1] * 3.0) * h) * h + (b[m - 1] + b[m - 1]) * h + c[m - 1];
    if (settings.linearOutside) {
        b[m] = 0.0;
    }
    return left;
}

}  // namespace tessaryn::numeric::detail
