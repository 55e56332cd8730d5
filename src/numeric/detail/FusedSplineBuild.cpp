// The fused spline build: one forward and one backward sweep that leave the coefficients in place.
#include "numeric/detail/FusedSplineBuild.h"

#include "numeric/detail/TridiagonalSweep.h"

namespace tessaryn::numeric::detail {

namespace {

// The doubles nearest to 1/3 and 2/3. They are multiplied in: dividing by 3 or by 1.5 would
// round differently.
constexpr double kOneThird = 0x1.5555555555555p-2;
constexpr double kTwoThirds = 0x1.5555555555555p-1;

}  // namespace

// The system A b = r is tridiagonal. Each row's elements and r[i] are computed as the forward
// sweep reaches the row and are used there once, so they are never stored; what the backward
// sweep reads again lives in the arrays that become the spline's, each entry read for the last
// time just before its slot takes its final value. Entry i of each array, through the build
// (z solves L z = D r, the forward sweep's result):
//
//   array   forward sweep of row i   backward sweep of row i   at the end
//   c       U(i, i)                  read; then c[i]           linearCoef
//   a       U(i, i + 1)              read; then a[i]           cubicCoef
//   b       z[i]                     read; then b[i]           quadCoef
//
// chord(i) = (y[i + 1] - y[i]) / (x[i + 1] - x[i]), the chord slope of piece i, enters rows i and
// i + 1 of the system and c[i]. The forward sweep carries it from one row to the next; the
// backward sweep divides it out again rather than keep a fourth array for it: the same operands
// give the same bits, and that division waits on nothing in the sweep, whose time goes to the
// chain of each row waiting on the one before.
LeftContinuation FusedSplineBuild(const double* x, const double* y, int32_t n,
                                  const SplineSettings& settings, double* a, double* b, double* c) {
    const int32_t m = n - 1;
    // Each array under the name of its role in the forward sweep; names of one array are one
    // pointer.
    double* const upper = a;
    double* const z = b;
    double* const pivot = c;

    // Row 0, from the end condition at x[0].
    double chordBefore = (y[1] - y[0]) / (x[1] - x[0]);
    ForwardRow row;
    if (settings.leftEndKind == BoundaryKind::SlopeGiven) {
        // Makes c[0], as the pieces compute it, equal to the given slope.
        const double h = x[1] - x[0];
        row = FirstForwardRow(h + h, h, (chordBefore - settings.leftEndValue) * 3.0);
    } else {
        // 2 b[0] is the second derivative at x[0].
        row = FirstForwardRow(2.0, 0.0, settings.leftEndValue);
    }
    pivot[0] = row.pivot;
    upper[0] = row.upper;
    z[0] = row.y;

    // Interior rows: the slopes of pieces i - 1 and i agree at x[i]. The diagonal is taken from
    // the two outer abscissae, not as the sum of the two piece widths.
    for (int32_t i = 1; i < m; ++i) {
        const double chordAfter = (y[i + 1] - y[i]) / (x[i + 1] - x[i]);
        row = NextForwardRow((x[i] - x[i - 1]) * kOneThird, (x[i + 1] - x[i - 1]) * kTwoThirds,
                             (x[i + 1] - x[i]) * kOneThird, chordAfter - chordBefore, row);
        pivot[i] = row.pivot;
        upper[i] = row.upper;
        z[i] = row.y;
        chordBefore = chordAfter;
    }

    // Row m, from the end condition at x[m]; it has no element right of the diagonal.
    if (settings.rightEndKind == BoundaryKind::SlopeGiven) {
        // Makes the slope of piece m - 1 at x[m] equal to the given slope.
        const double h = x[m] - x[m - 1];
        row = NextForwardRow(h, h + h, 0.0, (settings.rightEndValue - chordBefore) * 3.0, row);
    } else {
        row = NextForwardRow(0.0, 2.0, 0.0, settings.rightEndValue, row);
    }
    pivot[m] = row.pivot;
    z[m] = row.y;

    // The pieces, from the last up, each as soon as b at both of its ends is known. b[i + 1] is
    // carried in a register: each row of the back substitution waits on it, and a reload of what
    // was just stored would lengthen that chain.
    double bAfter = b[m] = LastBackwardRow(z[m], pivot[m]);
    for (int32_t i = m - 1; i >= 0; --i) {
        const double bi = b[i] = BackwardRow(z[i], pivot[i], upper[i], bAfter);
        const double h = x[i + 1] - x[i];
        const double chord = (y[i + 1] - y[i]) / h;
        // a[i] = ((b[i + 1] - b[i]) (1/3)) / h
        a[i] = ((bAfter - bi) * kOneThird) / h;
        // c[i] = (y[i + 1] - y[i]) / h - ((2 b[i] + b[i + 1]) (1/3)) h
        c[i] = chord - (((bi + bi) + bAfter) * kOneThird) * h;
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
