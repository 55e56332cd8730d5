/*
 * Connects parsed expressions to a plug-in and a set of bars. Bind comes first: it finds the
 * function, turns each argument into a number or a column's values and checks them against the
 * table entry. Call then passes the bound arguments on with the bar count and the closes. Binding
 * once allows repeated calls without another lookup.
 */
#include "Evaluator.h"

#include "InputError.h"
#include "standin/HostError.h"
#include "standin/Names.h"

namespace tool {

namespace {

std::string FunctionNames(const standin::Plugin& plugin) {
    std::string names;
    for (int32_t i = 0; i < plugin.TableCount(); ++i) {
        names += (i == 0 ? "" : ", ") + std::string(plugin.Table()[i].name);
    }
    return names;
}

}  // namespace

Evaluator::Evaluator(const standin::Plugin& plugin, const BarData& bars)
    : plugin_(plugin), bars_(bars) {}

const std::vector<float>& Evaluator::Column(const std::string& name) const {
    // The bars' own columns are searched first, so one named BarIndex hides the built-in.
    if (const NumericColumn* column = bars_.Find(name)) {
        return column->values;
    }
    if (standin::SameNameIgnoringCase(name, "BarIndex")) {
        // Filled once and not resized afterwards, so references handed out earlier stay valid.
        // Three bars give 0, 1, 2.
        if (barIndex_.empty()) {
            barIndex_.resize(static_cast<size_t>(bars_.barCount));
            for (size_t i = 0; i < barIndex_.size(); ++i) {
                barIndex_[i] = static_cast<float>(i);
            }
        }
        return barIndex_;
    }
    // Each name brings its own comma, as BarIndex always ends the list.
    std::string known;
    for (const NumericColumn& column : bars_.columns) {
        known += column.name + ", ";
    }
    throw InputError("unknown column " + name + " in " + bars_.source + " (columns: " + known +
                     "BarIndex)");
}

BoundCall Evaluator::Bind(const Expression& expression) const {
    // Looked up before the arguments, so a call with both an unknown function and an unknown
    // column reports the function.
    const FunctionEntry* entry = plugin_.Find(expression.function);
    if (entry == nullptr) {
        throw InputError("unknown function " + expression.function + " in " +
                         plugin_.Library().Path() + " (functions: " + FunctionNames(plugin_) + ")");
    }
    BoundCall call{expression.text, entry, {}};
    for (const ExpressionArgument& arg : expression.args) {
        call.args.push_back(arg.isNumber ? standin::Argument::Number(arg.number)
                                         : standin::Argument::Array(Column(arg.column)));
    }
    // The check's own message does not say which expression it concerns, so the text is put in
    // front and the error keeps its type.
    try {
        standin::Plugin::CheckArguments(*entry, call.args, bars_.barCount);
    } catch (const standin::HostError& error) {
        throw standin::HostError("expression \"" + expression.text + "\": " + error.what());
    }
    return call;
}

standin::CallResult Evaluator::Call(const BoundCall& call) const {
    const NumericColumn* close = bars_.Close();
    // Null when the bars have no close column; the call is still made.
    return plugin_.Call(*call.entry, call.args, bars_.barCount,
                        close != nullptr ? close->values.data() : nullptr);
}

}  // namespace tool
