#include "functions/MovingAverage.h"

#include "functions/HostConversions.h"
#include "functions/MovingAverageKernel.h"

FormulaValue MovingAverage(const SiteInterface& site, const FormulaValue* args) {
    if (site.NewArrayResult == nullptr || site.ArrayLength == nullptr) {
        return NumberValue(EMPTY_VALUE);
    }
    // The host's order: the result array first, then its length.
    const FormulaValue result = site.NewArrayResult();
    const int32_t length = site.ArrayLength();
    const float* source = args[0].array;
    const int32_t period = TruncateToInt32(args[1].number);
    ComputeMovingAverage(source, result.array, length, period);
    return result;
}
