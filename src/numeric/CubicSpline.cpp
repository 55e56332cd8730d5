#include "numeric/CubicSpline.h"

#include <limits>
#include <stdexcept>
#include <utility>

#include "numeric/detail/FusedSplineBuild.h"

namespace tessaryn::numeric {

namespace {

void CheckPoints(const DoubleArray& x, const DoubleArray& y) {
    if (x.Size() < 2) {
        throw std::invalid_argument("CubicSpline: fewer than two points");
    }
    if (x.Size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        throw std::invalid_argument("CubicSpline: more than 2^31 - 1 points");
    }
    if (y.Size() < x.Size()) {
        throw std::invalid_argument("CubicSpline: fewer ordinates than abscissae");
    }
}

}  // namespace

// Fresh memory costs a page fault per page, which outweighs the arithmetic, so the build takes
// no memory beyond the four arrays of its system, which become the spline's coefficients (see
// detail/FusedSplineBuild.cpp), and the copies of the points that the spline keeps. Everything
// is built aside and moved in at the end, so a failed allocation leaves the spline as it was.
void CubicSpline::Build(const DoubleArray& x, const DoubleArray& y) {
    CheckPoints(x, y);
    detail::SplineBuildArrays arrays(x.Size());
    DoubleArray newY(y);
    const detail::LeftContinuation left = detail::FusedSplineBuild(
        x.Data(), y.Data(), static_cast<int32_t>(x.Size()), Settings(), arrays);
    // The spent diagonal takes the copy of x into the storage it already has: n entries, so
    // nothing is allocated. x and y may be the spline's own arrays.
    DoubleArray newX = std::move(arrays.diagonal);
    newX = x;
    Adopt(std::move(newX), std::move(newY), arrays, left);
}

void CubicSpline::Build(DoubleArray&& x, DoubleArray&& y) {
    CheckPoints(x, y);
    detail::SplineBuildArrays arrays(x.Size());
    const detail::LeftContinuation left = detail::FusedSplineBuild(
        x.Data(), y.Data(), static_cast<int32_t>(x.Size()), Settings(), arrays);
    Adopt(std::move(x), std::move(y), arrays, left);
}

detail::SplineSettings CubicSpline::Settings() const {
    return {leftEndKind, leftEndValue, rightEndKind, rightEndValue, linearOutside};
}

void CubicSpline::Adopt(DoubleArray&& x, DoubleArray&& y, detail::SplineBuildArrays& arrays,
                        const detail::LeftContinuation& left) noexcept {
    knotX = std::move(x);
    knotY = std::move(y);
    cubicCoef = std::move(arrays.a);
    quadCoef = std::move(arrays.b);
    linearCoef = std::move(arrays.c);
    leftQuad = left.quad;
    leftLinear = left.linear;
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

}  // namespace tessaryn::numeric
