// ruxSpline, the formula function that values a natural cubic spline at a point.
#pragma once

#include "host/FormulaValue.h"
#include "host/SiteInterface.h"

namespace tessaryn::functions {

// ruxSpline(x, y, n, t): the natural cubic spline through the first n points, valued at t. The
// host's ArrayLength, where the host offers it, bounds n.
FormulaValue RuxSpline(const SiteInterface& site, const FormulaValue* args);

}  // namespace tessaryn::functions
