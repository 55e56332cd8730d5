#include "functions/MovingAverage.h"

#include "functions/HostConversions.h"
#include "functions/MovingAverageKernel.h"
#include "plugin/StoredSite.h"

FormulaValue MovingAverage(int32_t, const FormulaValue* args) {
    if (g_storedSite.NewArrayResult == nullptr || g_storedSite.ArrayLength == nullptr) {
        return NumberValue(EMPTY_VALUE);
    }
    // The host's order: the result array first, then its length.
    const FormulaValue result = g_storedSite.NewArrayResult();
    const int32_t length = g_storedSite.ArrayLength();
    const float* source = args[0].array;
    const int32_t period = TruncateToInt32(args[1].number);
    ComputeMovingAverage(source, result.array, length, period);
    return result;
}
