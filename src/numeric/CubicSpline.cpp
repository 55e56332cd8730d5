// Builds the spline from copies of its points, without memory beyond its own arrays, and values it.
#include "numeric/CubicSpline.h"

#include <limits>
#include <utility>

#include "numeric/detail/FusedSplineBuild.h"
#include "numeric/detail/SplineEvaluation.h"

namespace tessaryn::numeric {

namespace {

// At least two points, no more than a 32-bit index reaches, and an ordinate for each abscissa.
bool PointsUsable(const DoubleArray& x, const DoubleArray& y) {
    return x.Size() >= 2 && x.Size() <= static_cast<size_t>(std::numeric_limits<int32_t>::max()) &&
           y.Size() >= x.Size();
}

}  // namespace

// Fresh memory costs a page fault per page, which outweighs the arithmetic, so the build takes
// no memory beyond the spline's own five arrays: its coefficient arrays are the build's working
// arrays (see detail/FusedSplineBuild.cpp), beside the copies of the points. Everything is built
// aside and moved in at the end, so a failed allocation leaves the spline as it was.
bool CubicSpline::Build(const DoubleArray& x, const DoubleArray& y) {
    DoubleArray newX;
    DoubleArray newY;
    detail::SplineBuildArrays arrays;
    if (!PointsUsable(x, y) || !newX.CopyFrom(x) || !newY.CopyFrom(y) ||
        !arrays.Allocate(x.Size())) {
        return false;
    }
    // From the copies: x and y may be the spline's own arrays, which Adopt replaces.
    const detail::LeftContinuation left =
        detail::FusedSplineBuild(newX.Data(), newY.Data(), static_cast<int32_t>(newX.Size()),
                                 Settings(), arrays.a.Data(), arrays.b.Data(), arrays.c.Data());
    Adopt(std::move(newX), std::move(newY), arrays, left);
    return true;
}

bool CubicSpline::Build(DoubleArray&& x, DoubleArray&& y) {
    detail::SplineBuildArrays arrays;
    if (!PointsUsable(x, y) || !arrays.Allocate(x.Size())) {
        return false;
    }
    const detail::LeftContinuation left =
        detail::FusedSplineBuild(x.Data(), y.Data(), static_cast<int32_t>(x.Size()), Settings(),
                                 arrays.a.Data(), arrays.b.Data(), arrays.c.Data());
    Adopt(std::move(x), std::move(y), arrays, left);
    return true;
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
    if (knotX.Size() == 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const detail::SplinePieces pieces{knotX.Data(),      knotY.Data(),
                                      cubicCoef.Data(),  quadCoef.Data(),
                                      linearCoef.Data(), static_cast<int32_t>(knotX.Size()),
                                      leftQuad,          leftLinear};
    return detail::EvaluatePieces(pieces, t);
}

}  // namespace tessaryn::numeric
