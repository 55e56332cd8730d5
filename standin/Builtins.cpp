// The stand-in host's table of built-in functions and its MACD, the one built-in it offers.
#include "standin/Builtins.h"

#include <cstring>

namespace tessaryn::standin {

namespace {

FormulaValue Macd(BuiltinCall& scope, int32_t count, const FormulaValue* args) {
    // The count is tested first, so args is not read unless it should hold two records.
    if (count != 2 || args[0].type != kNumberType || args[1].type != kNumberType) {
        return NumberValue(EMPTY_VALUE);
    }
    const FormulaValue result = scope.NewArray();
    if (scope.Close() == nullptr) {
        for (int32_t i = 0; i < scope.BarCount(); ++i) {
            result.array[i] = EMPTY_VALUE;
        }
        return result;
    }
    ComputeMacd(scope.Close(), scope.BarCount(), args[0].number, args[1].number, result.array);
    return result;
}

struct Builtin {
    const char* name;
    FormulaValue (*call)(BuiltinCall& scope, int32_t count, const FormulaValue* args);
};

constexpr Builtin kBuiltins[] = {{"macd", Macd}};

}  // namespace

void ComputeMacd(const float* close, int32_t length, float fast, float slow, float* out) {
    const double fastAlpha = 2.0 / (static_cast<double>(fast) + 1.0);
    const double slowAlpha = 2.0 / (static_cast<double>(slow) + 1.0);
    int32_t i = 0;
    while (i < length && close[i] == EMPTY_VALUE) {
        out[i++] = EMPTY_VALUE;
    }
    if (i == length) {
        return;
    }
    double fastEma = close[i];
    double slowEma = close[i];
    out[i++] = 0.0f;
    for (; i < length; ++i) {
        // An empty bar leaves both averages alone, so the next close continues from their values
        // before the gap.
        if (close[i] == EMPTY_VALUE) {
            out[i] = EMPTY_VALUE;
            continue;
        }
        // With fast 1 and slow 3 the factors are 1 and 0.5: closes 10, 12 give averages 12 and 11,
        // so out is 0, then 1.
        fastEma += fastAlpha * (close[i] - fastEma);
        slowEma += slowAlpha * (close[i] - slowEma);
        out[i] = static_cast<float>(fastEma - slowEma);
    }
}

FormulaValue CallBuiltin(BuiltinCall& call, const char* name, int32_t count,
                         const FormulaValue* args) {
    if (name == nullptr) {
        return NumberValue(EMPTY_VALUE);
    }
    for (const Builtin& builtin : kBuiltins) {
        if (std::strcmp(builtin.name, name) == 0) {
            return builtin.call(call, count, args);
        }
    }
    return NumberValue(EMPTY_VALUE);
}

}  // namespace tessaryn::standin
