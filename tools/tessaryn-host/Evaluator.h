#pragma once

#include <string>
#include <vector>

#include "BarData.h"
#include "Expression.h"
#include "standin/Plugin.h"

namespace tool {

// An expression matched against the plug-in's table and the bars, its arguments checked
// against what the entry declares: ready to call.
struct BoundCall {
    std::string text;
    const FunctionEntry* entry;
    std::vector<standin::Argument> args;
};

// Calls a plug-in's functions on one set of bars, as the host runs a formula over a chart.
class Evaluator {
  public:
    // Both must outlive the evaluator.
    Evaluator(const standin::Plugin& plugin, const BarData& bars);

    // Throws InputError for an unknown function or column and HostError for arguments that
    // differ in kind or count from the table; in neither case is the plug-in reached.
    BoundCall Bind(const Expression& expression) const;

    // The close column, when there is one, serves the host's built-in functions.
    standin::CallResult Call(const BoundCall& call) const;

  private:
    const std::vector<float>& Column(const std::string& name) const;

    const standin::Plugin& plugin_;
    const BarData& bars_;
    // The built-in BarIndex column: 0, 1, 2, ... (a CSV column of that name comes first), made
    // when first named, as large files need the memory for other things.
    mutable std::vector<float> barIndex_;
};

}  // namespace tool
