// ExampleMACD, the formula function that hands the host's own MACD back to it.
#pragma once

#include "host/FormulaValue.h"
#include "host/SiteInterface.h"

namespace tessaryn::functions {

// ExampleMACD(): the host's built-in "macd" for the numbers 12 and 26, returned unchanged.
// Without the host's CallHostFunction the empty marker, as a number.
FormulaValue ExampleMacd(const SiteInterface& site);

}  // namespace tessaryn::functions
