#include "functions/RuxSpline.h"

#include <utility>

#include "functions/HostConversions.h"
#include "numeric/CubicSpline.h"
#include "numeric/DoubleArray.h"

namespace {

// A spline needs two points, and the points must lie within the host's arrays where the host
// says how long they are. A count converted from NaN, an infinity or a number beyond 32 bits
// is -2^31 and fails the first test, so every n outside the limits is caught here, before a
// host element is read.
bool PointCountUsable(const SiteInterface& site, int32_t copyCount) {
    if (copyCount < 2) {
        return false;
    }
    return site.ArrayLength == nullptr || copyCount <= site.ArrayLength();
}

// The empty marker when memory runs out for the working arrays or the spline.
float SplineValue(const float* x, const float* y, uint64_t size, int32_t copyCount, float t) {
    DoubleArray xs;
    DoubleArray ys;
    if (!xs.Resize(size) || !ys.Resize(size)) {
        return EMPTY_VALUE;
    }
    for (int32_t k = 0; k < copyCount; ++k) {
        xs[k] = x[k];
        ys[k] = y[k];
    }
    // The working arrays become the spline's own points rather than being copied again.
    CubicSpline spline;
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
    const int32_t copyCount = TruncateToInt32(n);
    if (!PointCountUsable(site, copyCount)) {
        return NumberValue(EMPTY_VALUE);
    }
    // Within the limits the size equals the copy count.
    const uint64_t size = TruncateToUint64(n);
    return NumberValue(SplineValue(x, y, size, copyCount, t));
}
