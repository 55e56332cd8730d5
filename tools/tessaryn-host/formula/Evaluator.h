// The evaluation of a run's expressions over the bars, calling the plug-in.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bars/BarData.h"
#include "formula/Expression.h"
#include "standin/Plugin.h"

namespace tessaryn::tool {

// What one expression gave: a number, or one single per bar.
struct FormulaResult {
    // The name given with `name = ...`, else the expression's text.
    std::string name;
    bool isArray;
    float number;
    std::vector<float> values;
};

// Runs expressions over one set of bars, as the host runs a formula over a chart: calls of the
// plug-in's functions, nested, in single-precision arithmetic element by element.
class Evaluator {
  public:
    // Both must outlive the evaluator.
    Evaluator(const standin::Plugin& plugin, const BarData& bars);

    // Checks a parsed expression against the function table, the columns and the names of the
    // expressions added before it. Throws InputError naming the character; the plug-in is not
    // reached.
    void Add(Expression expression);

    // Evaluates the added expressions in order. A number argument given an array calls the
    // routine once per bar with that bar's element. Throws InputError when a call's result turns
    // out to be a number where a function takes an array.
    std::vector<FormulaResult> Run() const;

  private:
    // A value during evaluation. Columns are shared, not copied.
    struct Value {
        bool isArray;
        float number;
        std::shared_ptr<const std::vector<float>> values;
    };
    // What an expression gives, as far as can be told before calling: a call's result is a
    // number or an array, whichever its routine returns.
    enum class Kind { Number, Array, Either };

    struct Checked {
        Expression expression;
        Kind kind;
    };

    [[noreturn]] void Fail(const Expression& expression, size_t position,
                           const std::string& what) const;
    const std::vector<float>* Column(const std::string& name) const;
    // The index of the earlier result of that name among the first `count`, if there is one.
    std::optional<size_t> Result(const std::string& name, size_t count) const;

    // Refuses argument `index` of a call when it is a number where the entry takes an array
    // (`numberFound` says how that shows: "is a number", "gave a number"); true when it is an
    // array where the entry takes a number, so that the routine is called once per bar.
    bool CallsPerBar(const Expression& expression, const ExpressionNode& call,
                     const FunctionEntry& entry, size_t index, standin::ArgumentFit fit,
                     const char* numberFound) const;
    Kind Check(const Expression& expression, const ExpressionNode& node) const;
    Value Evaluate(const Expression& expression, const ExpressionNode& node,
                   const std::vector<Value>& earlier) const;
    Value Call(const Expression& expression, const ExpressionNode& node,
               const std::vector<Value>& earlier) const;
    // The routine once per bar, where number arguments hold arrays.
    Value CallPerBar(const FunctionEntry& entry, const std::vector<Value>& args) const;

    const standin::Plugin& plugin_;
    const BarData& bars_;
    // The built-in BarIndex column: 0, 1, 2, ... (a CSV column of that name comes first), made
    // when first named, as large files need the memory for other things.
    mutable std::vector<float> barIndex_;
    std::vector<Checked> expressions_;
};

}  // namespace tessaryn::tool
