// The columns that a run's expressions read.
#pragma once

#include <vector>

#include "bars/ColumnsRead.h"
#include "formula/Expression.h"
#include "standin/Plugin.h"

namespace tessaryn::tool {

// The columns the expressions read, by their names and their calls of the plug-in's functions.
ColumnsRead FormulaColumns(const std::vector<Expression>& expressions,
                           const standin::Plugin& plugin);

}  // namespace tessaryn::tool
