// ExampleMACD's body: asks the host for its own MACD of the close and hands the result back.
#include "functions/ExampleMacd.h"

namespace tessaryn::functions {

FormulaValue ExampleMacd(const SiteInterface& site) {
    if (site.CallHostFunction == nullptr) {
        return NumberValue(EMPTY_VALUE);
    }
    FormulaValue macdArgs[2] = {NumberValue(12.0f), NumberValue(26.0f)};
    return site.CallHostFunction("macd", 2, macdArgs);
}

}  // namespace tessaryn::functions
