#pragma once

#include <cstddef>
#include <cstdint>

#include "numeric/CubicSpline.h"
#include "numeric/DoubleArray.h"

namespace tessaryn::numeric::detail {

// The four n-entry arrays that one build works in and that become three of the spline's
// arrays. Allocated in this order, all 0.0.
struct SplineBuildArrays {
    explicit SplineBuildArrays(size_t n) : diagonal(n), a(n), b(n), c(n) {}

    DoubleArray diagonal;  // the main diagonal of the system; spent once the build is done
    DoubleArray a;         // becomes cubicCoef
    DoubleArray b;         // becomes quadCoef
    DoubleArray c;         // becomes linearCoef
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

// Build's steps for n >= 2 points, fused into two passes over the points: the system is
// written row by row just before the forward sweep reaches each row, and each piece's
// coefficients are computed as soon as the backward sweep has solved both of its ends. Fills a,
// b and c of `arrays` and returns the left continuation. The bits are those of the steps done
// one after the other.
LeftContinuation FusedSplineBuild(const double* x, const double* y, int32_t n,
                                  const SplineSettings& settings, SplineBuildArrays& arrays);

}  // namespace tessaryn::numeric::detail
