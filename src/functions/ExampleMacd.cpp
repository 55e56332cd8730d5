#include "functions/ExampleMacd.h"

#include "plugin/StoredSite.h"

FormulaValue ExampleMacd(int32_t, const FormulaValue*) {
    if (g_storedSite.CallHostFunction == nullptr) {
        return NumberValue(EMPTY_VALUE);
    }
    FormulaValue macdArgs[2] = {NumberValue(12.0f), NumberValue(26.0f)};
    return g_storedSite.CallHostFunction("macd", 2, macdArgs);
}
