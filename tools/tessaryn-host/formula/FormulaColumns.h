// The columns that a run's expressions read.
#pragma once

#include <vector>

#include "bars/ColumnsRead.h"
#include "formula/Expression.h"
#include "standin/Plugin.h"

namespace tessaryn::tool {

// The columns one expression reads, by its names and its calls of the plug-in's functions.
ColumnsRead ExpressionColumns(const Expression& expression, const standin::Plugin& plugin);

// The columns the expressions read, all of them.
ColumnsRead FormulaColumns(const std::vector<Expression>& expressions,
                           const standin::Plugin& plugin);

}  // namespace tessaryn::tool
