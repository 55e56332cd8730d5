#pragma once

#include "host/FormulaValue.h"

// ruxSpline(x, y, n, t): the natural cubic spline through the first n points, valued at t.
FormulaValue RuxSpline(int32_t argCount, const FormulaValue* args);
