// The stand-in host's built-in formula functions, which a plug-in calls through CallHostFunction.
#pragma once

#include <cstdint>

#include "host/FormulaValue.h"

namespace tessaryn::standin {

// What a built-in function needs of the formula call it runs in: the bar count, the close prices
// and a fresh result array.
class BuiltinCall {
  public:
    virtual int32_t BarCount() const = 0;
    virtual const float* Close() const = 0;
    virtual FormulaValue NewArray() = 0;

  protected:
    ~BuiltinCall() = default;
};

// The host's built-in formula functions that a plug-in may call through CallHostFunction.
// An unknown name, or arguments the function cannot use, give a number record holding
// EMPTY_VALUE.
FormulaValue CallBuiltin(BuiltinCall& call, const char* name, int32_t count,
                         const FormulaValue* args);

// "macd"(fast, slow) over the close prices: the exponential moving average of period fast less
// that of period slow, each smoothed by 2 / (period + 1) and seeded with the first close that
// is not empty. Leading empty closes, and empty closes later on, give empty outputs.
void ComputeMacd(const float* close, int32_t length, float fast, float slow, float* out);

}  // namespace tessaryn::standin
