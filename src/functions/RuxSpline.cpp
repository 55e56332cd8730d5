#include "functions/RuxSpline.h"

#include <utility>

#include "functions/HostConversions.h"
#include "numeric/CubicSpline.h"
#include "numeric/DoubleArray.h"

namespace tessaryn::functions {

namespace {

// A spline needs two points, and the points must lie within the host's arrays where the host
// says how long they are. A count converted from NaN, an infinity or a number beyond 32 bits
// is -2^31 and fails the first test, so every n outside the limits is caught here, before a
// host element is read.
bool PointCountUsable(const SiteInterface& site, int32_t count) {
    if (count < 2) {
        return false;
    }
    return site.ArrayLength == nullptr || count <= site.ArrayLength();
}

// The spline through the first `count` points, count >= 2, valued at t.
double SplineValue(const float* x, const float* y, int32_t count, float t) {
    numeric::DoubleArray xs(static_cast<size_t>(count));
    numeric::DoubleArray ys(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
        xs[k] = x[k];
        ys[k] = y[k];
    }
    // The working arrays become the spline's own points rather than being copied again.
    numeric::CubicSpline spline;
    spline.Build(std::move(xs), std::move(ys));
    return spline.Evaluate(t);
}

}  // namespace

FormulaValue RuxSpline(const SiteInterface& site, const FormulaValue* args) {
    const float* x = args[0].array;
    const float* y = args[1].array;
    const float n = args[2].number;
    const float t = args[3].number;
    // Within the limits the number of points, the working arrays' size and the count copied
    // from each host array are all this one integer.
    const int32_t count = TruncateToInt32(n);
    if (!PointCountUsable(site, count)) {
        return NumberValue(EMPTY_VALUE);
    }
    try {
        return NumberValue(NarrowToSingle(SplineValue(x, y, count, t)));
    } catch (...) {
        // An exception unwinding into the host would bring the host down; exhausted memory
        // gives the empty marker instead.
        return NumberValue(EMPTY_VALUE);
    }
}

}  // namespace tessaryn::functions
