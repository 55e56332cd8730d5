// The spline build in one pass over a tridiagonal system, for the common end conditions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "numeric/CubicSpline.h"
#include "numeric/DoubleArray.h"

namespace tessaryn::numeric::detail {

// The three n-entry arrays that one build works in and that become the spline's coefficients.
// The build writes every entry before it reads it, so they are taken without zero-filling.
struct SplineBuildArrays {
    // False when memory runs out.
    [[nodiscard]] bool Allocate(size_t n) {
        return a.ResizeForOverwrite(n) && b.ResizeForOverwrite(n) && c.ResizeForOverwrite(n);
    }

    DoubleArray a;  // becomes cubicCoef
    DoubleArray b;  // becomes quadCoef
    DoubleArray c;  // becomes linearCoef
};

// The end conditions and the continuation that a build reads.
struct SplineSettings {
    BoundaryKind leftEndKind;
    double leftEndValue;
    BoundaryKind rightEndKind;
    double rightEndValue;
    bool linearOutside;
};

// The two coefficients of the left continuation.
struct LeftContinuation {
    double quad;
    double linear;
};

// Build's steps for n >= 2 points, fused into two passes over the points: the system is solved
// row by row as the forward sweep reaches each row, and each piece's coefficients are computed
// as soon as the backward sweep has solved both of its ends. Writes all n entries of a, b and c
// (the spline's cubicCoef, quadCoef and linearCoef) and returns the left continuation. The bits
// are those of the steps done one after the other.
LeftContinuation FusedSplineBuild(const double* x, const double* y, int32_t n,
                                  const SplineSettings& settings, double* a, double* b, double* c);

}  // namespace tessaryn::numeric::detail
