// The cubic spline through a set of points: its build, its ends and its values.
#pragma once

#include <cstdint>

#include "numeric/DoubleArray.h"

namespace tessaryn::numeric {

namespace detail {
struct LeftContinuation;
struct SplineBuildArrays;
struct SplineSettings;
}  // namespace detail

// The kind of condition that fixes the spline at one end point.
enum class BoundaryKind : int32_t {
    SlopeGiven = 1,             // the first derivative there equals the end's value
    SecondDerivativeGiven = 2,  // the second derivative there equals it; 0.0 is a natural end
};

// A cubic spline through n >= 2 points with strictly increasing abscissae. Piece i covers
// x[i] <= t <= x[i + 1] and is y[i] + c[i] d + b[i] d^2 + a[i] d^3 with d = t - x[i]; outside the
// points the spline goes on as a quadratic with the end's value, slope and second derivative, or,
// with linearOutside set, as the tangent line at that end.
//
// Every value is the same bits as the formulas computed in the order written, each operation
// rounded before its result is used; 1/3 and 2/3 are the nearest doubles, multiplied in.
class CubicSpline {
  public:
    CubicSpline() = default;

    // Settings, read by the next Build.
    void SetLeftEnd(BoundaryKind kind, double value) {
        leftEndKind = kind;
        leftEndValue = value;
    }
    void SetRightEnd(BoundaryKind kind, double value) {
        rightEndKind = kind;
        rightEndValue = value;
    }
    void SetLinearOutside(bool linear) { linearOutside = linear; }

    // Fits the spline through (x[i], y[i]), i < n = x.Size(), replacing every earlier build.
    // False, leaving the spline as it was, for n < 2, n > 2^31 - 1, a y shorter than x, and when
    // memory runs out; nothing is thrown. The order of the abscissae and their finiteness are
    // not checked: equal neighbours give infinities and NaNs, as IEEE division gives them.
    [[nodiscard]] bool Build(const DoubleArray& x, const DoubleArray& y);
    // The same spline from arrays the caller gives up: they become the spline's copies of the
    // points instead of being copied, which saves two arrays of fresh memory. When it fails they
    // are left as they were.
    [[nodiscard]] bool Build(DoubleArray&& x, DoubleArray&& y);

    // The value at t, inside or outside the points; NaN for a NaN t and on a spline never built.
    // Allocates nothing.
    double Evaluate(double t) const;

    const DoubleArray& KnotX() const { return knotX; }
    const DoubleArray& KnotY() const { return knotY; }
    const DoubleArray& CubicCoef() const { return cubicCoef; }
    const DoubleArray& QuadCoef() const { return quadCoef; }
    const DoubleArray& LinearCoef() const { return linearCoef; }
    double LeftQuad() const { return leftQuad; }
    double LeftLinear() const { return leftLinear; }

  private:
    detail::SplineSettings Settings() const;
    // Takes over the points and the coefficients of a build; nothing can fail from here on.
    void Adopt(DoubleArray&& x, DoubleArray&& y, detail::SplineBuildArrays& arrays,
               const detail::LeftContinuation& left) noexcept;

    DoubleArray knotX;
    DoubleArray knotY;
    DoubleArray cubicCoef;
    DoubleArray quadCoef;
    DoubleArray linearCoef;
    double leftQuad = 0.0;
    double leftLinear = 0.0;
    BoundaryKind leftEndKind = BoundaryKind::SecondDerivativeGiven;
    BoundaryKind rightEndKind = BoundaryKind::SecondDerivativeGiven;
    double leftEndValue = 0.0;
    double rightEndValue = 0.0;
    bool linearOutside = false;
};

}  // namespace tessaryn::numeric
