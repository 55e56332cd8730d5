// ruxSpline's body: checks the point count against the host's arrays, then values the spline.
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

// The spline through the first `count` points, count >= 2, valued at t; the empty marker when
// memory runs out for the working arrays or the spline.
float SplineValue(const float* x, const float* y, int32_t count, float t) {
    const size_t size = static_cast<size_t>(count);
    // The points are copied whole into the working arrays, so they need no zeros first.
    numeric::DoubleArray xs;
    numeric::DoubleArray ys;
    if (!xs.ResizeForOverwrite(size) || !ys.ResizeForOverwrite(size)) {
        return EMPTY_VALUE;
    }
    // One array at a time: each loop widens a run of singles in a few vector instructions.
    double* const widenedX = xs.Data();
    for (size_t k = 0; k < size; ++k) {
        widenedX[k] = x[k];
    }
    double* const widenedY = ys.Data();
    for (size_t k = 0; k < size; ++k) {
        widenedY[k] = y[k];
    }
    // The working arrays become the spline's own points rather than being copied again.
    numeric::CubicSpline spline;
    if (!spline.Build(std::move(xs), std::move(ys))) {
        return EMPTY_VALUE;
    }
    return NarrowToSingle(spline.Evaluate(t));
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
    return NumberValue(SplineValue(x, y, count, t));
}

}  // namespace tessaryn::functions
