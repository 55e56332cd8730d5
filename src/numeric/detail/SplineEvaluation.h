// The value of a built spline at a point, from its pieces and its continuations.
#pragma once

#include <cstdint>

namespace tessaryn::numeric::detail {

// A built spline as Evaluate reads it: the n >= 1 knots, the coefficients of each piece and the
// left continuation.
struct SplinePieces {
    const double* x;
    const double* y;
    const double* a;
    const double* b;
    const double* c;
    int32_t n;
    double leftQuad;
    double leftLinear;
};

// The value at t: left of x[0] and right of x[n - 1] the continuations, else the piece that
// holds t, in Horner form.
inline double EvaluatePieces(const SplinePieces& s, double t) {
    const int32_t m = s.n - 1;

    // The first knot not less than t; 0 for a NaN t, since every comparison with NaN is false.
    int32_t lo = 0;
    int32_t len = s.n;
    while (len > 0) {
        const int32_t half = len / 2;
        if (s.x[lo + half] < t) {
            lo = lo + half + 1;
            len = len - half - 1;
        } else {
            len = half;
        }
    }
    const int32_t i = lo > 0 ? lo - 1 : 0;
    const double d = t - s.x[i];

    if (t < s.x[0]) {
        return (d * s.leftQuad + s.leftLinear) * d + s.y[0];
    }
    if (t > s.x[m]) {
        return (d * s.b[m] + s.c[m]) * d + s.y[m];
    }
    return ((d * s.a[i] + s.b[i]) * d + s.c[i]) * d + s.y[i];
}

}  // namespace tessaryn::numeric::detail
