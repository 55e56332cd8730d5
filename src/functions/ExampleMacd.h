#pragma once

#include "host/FormulaValue.h"

// ExampleMACD(): the host's built-in "macd" for the numbers 12 and 26, returned unchanged.
FormulaValue ExampleMacd(int32_t argCount, const FormulaValue* args);
