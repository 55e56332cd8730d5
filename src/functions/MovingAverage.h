#pragma once

#include "host/FormulaValue.h"

// ExampleMA(array, period) and ExampleEMA(array, period): both the simple moving average.
FormulaValue MovingAverage(int32_t argCount, const FormulaValue* args);
