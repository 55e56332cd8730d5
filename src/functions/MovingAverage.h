// ExampleMA and ExampleEMA, the formula functions of the simple moving average.
#pragma once

#include "host/FormulaValue.h"
#include "host/SiteInterface.h"

namespace tessaryn::functions {

// ExampleMA(array, period) and ExampleEMA(array, period): both the simple moving average, into
// the array that the host's NewArrayResult hands out. Without NewArrayResult or ArrayLength the
// empty marker, as a number.
FormulaValue MovingAverage(const SiteInterface& site, const FormulaValue* args);

}  // namespace tessaryn::functions
