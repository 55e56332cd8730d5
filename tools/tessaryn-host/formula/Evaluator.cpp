// Checks a run's expressions against the columns and the plug-in's table and evaluates them.
#include "formula/Evaluator.h"

#include "host/FormulaValue.h"
#include "standin/Names.h"
#include "text/InputError.h"
#include "text/MessageText.h"

namespace tessaryn::tool {

namespace {

std::string FunctionNames(const standin::Plugin& plugin) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < plugin.TableCount(); ++i) {
        names.emplace_back(plugin.Table()[i].name);
    }
    return NameList(names);
}

// One element of an operation in single precision; an empty operand gives an empty result.
float Apply(char op, float a, float b) {
    // The mark has to be tested before computing: it is an ordinary operand to the arithmetic, and
    // a result made from it could pass for data.
    if (a == EMPTY_VALUE || b == EMPTY_VALUE) {
        return EMPTY_VALUE;
    }
    // Division is the default because the parser puts only + - * / into a node's operators.
    switch (op) {
        case '+':
            return a + b;
        case '-':
            return a - b;
        case '*':
            return a * b;
        default:
            return a / b;
    }
}

// The mark stays as it is; with its sign turned it would no longer compare equal to EMPTY_VALUE
// and later steps would compute with it.
float Negate(float a) {
    return a == EMPTY_VALUE ? EMPTY_VALUE : -a;
}

}  // namespace

Evaluator::Evaluator(const standin::Plugin& plugin, const BarData& bars)
    : plugin_(plugin), bars_(bars) {}

// `position` counts from 0 in the expression's text; ExpressionError adds one for the message, so
// position 0 is reported as character 1.
void Evaluator::Fail(const Expression& expression, size_t position, const std::string& what) const {
    throw ExpressionError(expression.text, position, what);
}

// The values a name stands for, or null when it is neither a column of the bars nor BarIndex. The
// pointer leads into the bars or into barIndex_, so callers borrow the values and do not own them.
const std::vector<float>* Evaluator::Column(const std::string& name) const {
    if (const NumericColumn* column = bars_.Find(name)) {
        return &column->values;
    }
    if (!standin::SameNameIgnoringCase(name, "BarIndex")) {
        return nullptr;
    }
    // Filled on first use and not resized after that, so pointers handed out earlier keep pointing
    // at the same elements. With 4 bars it holds 0, 1, 2, 3.
    if (barIndex_.empty()) {
        barIndex_.resize(static_cast<size_t>(bars_.barCount));
        for (size_t i = 0; i < barIndex_.size(); ++i) {
            barIndex_[i] = static_cast<float>(i);
        }
    }
    return &barIndex_;
}

// Limiting the search to the first `count` expressions lets Evaluate look only at those that
// already have a value. Add refuses a repeated name, so at most one expression can match.
std::optional<size_t> Evaluator::Result(const std::string& name, size_t count) const {
    for (size_t i = 0; i < count; ++i) {
        if (standin::SameNameIgnoringCase(expressions_[i].expression.resultName, name)) {
            return i;
        }
    }
    return std::nullopt;
}

// The name is tested first, then the tree, and the expression is stored last. A refused expression
// therefore leaves the list as it was, and one that uses its own name, such as x = x + 1, fails as
// an unknown column unless x is already known.
void Evaluator::Add(Expression expression) {
    const std::string& name = expression.resultName;
    if (!name.empty() && Column(name) != nullptr) {
        Fail(expression, 0, name + " is a column of " + bars_.source + " already");
    }
    // The output's first column is headed with the label column's name.
    if (!name.empty() && standin::SameNameIgnoringCase(name, bars_.labelName)) {
        Fail(expression, 0, name + " heads the label column of the output already");
    }
    if (!name.empty() && Result(name, expressions_.size())) {
        Fail(expression, 0, name + " names an earlier result already");
    }
    // The kind must be found before the move below, which empties `expression`.
    const Kind kind = Check(expression, expression.root);
    expressions_.push_back({std::move(expression), kind});
}

// Serves both passes: Check calls it with what is known beforehand, Call with what the arguments
// turned out to be. The index counts from 0 and the message from 1, so index 1 is shown as
// argument 2.
bool Evaluator::CallsPerBar(const Expression& expression, const ExpressionNode& call,
                            const FunctionEntry& entry, size_t index, standin::ArgumentFit fit,
                            const char* numberFound) const {
    if (fit == standin::ArgumentFit::NumberForArray) {
        Fail(expression, call.children[index].position,
             standin::Plugin::Signature(entry) + "; argument " + std::to_string(index + 1) + " " +
                 numberFound);
    }
    return fit == standin::ArgumentFit::ArrayForNumber;
}

// Walks the tree as Evaluate will, but yields only the kind of each node, so that bad names,
// argument counts and fits are reported before any routine runs.
Evaluator::Kind Evaluator::Check(const Expression& expression, const ExpressionNode& node) const {
    switch (node.kind) {
        case ExpressionNode::Kind::Number:
            return Kind::Number;
        case ExpressionNode::Kind::Name: {
            if (Column(node.name) != nullptr) {
                return Kind::Array;
            }
            // Columns come before results here and in Evaluate; the two orders must agree, or a
            // name could be checked as one thing and evaluated as another.
            if (const std::optional<size_t> result = Result(node.name, expressions_.size())) {
                return expressions_[*result].kind;
            }
            std::vector<std::string> known;
            for (const NumericColumn& column : bars_.columns) {
                known.push_back(column.name);
            }
            // Results without a name are left out, since no expression can refer to them.
            for (const Checked& earlier : expressions_) {
                if (!earlier.expression.resultName.empty()) {
                    known.push_back(earlier.expression.resultName);
                }
            }
            known.emplace_back("BarIndex");
            Fail(expression, node.position,
                 "unknown column " + node.name + " in " + bars_.source +
                     " (columns: " + NameList(known) + ")");
        }
        case ExpressionNode::Kind::Negate:
            return Check(expression, node.children[0]);
        case ExpressionNode::Kind::Binary: {
            Kind kind = Check(expression, node.children[0]);
            for (size_t i = 1; i < node.children.size(); ++i) {
                const Kind right = Check(expression, node.children[i]);
                // One array makes the whole chain an array, whatever the rest gives. Only numbers
                // on both sides surely give a number; a number with an undecided call stays
                // undecided. For 2 * f(1) + Close the kind goes from Number to Either to Array.
                kind = kind == Kind::Array || right == Kind::Array     ? Kind::Array
                       : kind == Kind::Number && right == Kind::Number ? Kind::Number
                                                                       : Kind::Either;
            }
            return kind;
        }
        case ExpressionNode::Kind::Call:
            break;
    }
    const FunctionEntry* entry = plugin_.Find(node.name);
    if (entry == nullptr) {
        Fail(expression, node.position,
             "unknown function " + node.name + " in " + plugin_.Library().Path() +
                 " (functions: " + FunctionNames(plugin_) + ")");
    }
    // The count must match exactly, as there are no default arguments; the signature alone serves
    // as the message.
    if (node.children.size() != standin::ArgumentCount(*entry)) {
        Fail(expression, node.position, standin::Plugin::Signature(*entry));
    }
    bool perBar = false;
    for (size_t i = 0; i < node.children.size(); ++i) {
        const Kind kind = Check(expression, node.children[i]);
        // A call's result fits either place until it returns.
        const standin::ArgumentFit fit = kind == Kind::Either
                                             ? standin::ArgumentFit::Fits
                                             : standin::FitOf(*entry, i, kind == Kind::Array);
        // The call stands left of || so that it is made for every argument. The other way round,
        // the first array in a number's place would end the checks of the arguments after it.
        perBar = CallsPerBar(expression, node, *entry, i, fit, "is a number") || perBar;
    }
    // Calling once per bar gives one element per bar, hence surely an array; a single call is
    // undecided until its routine returns.
    return perBar ? Kind::Array : Kind::Either;
}

// Evaluates in the order of adding, so `values` holds one entry for each finished expression at
// the same index as in expressions_. Evaluate relies on this to look up earlier results.
std::vector<FormulaResult> Evaluator::Run() const {
    std::vector<Value> values;
    std::vector<FormulaResult> results;
    for (const Checked& checked : expressions_) {
        const Expression& expression = checked.expression;
        values.push_back(Evaluate(expression, expression.root, values));
        const Value& value = values.back();
        // The array is copied out here, so a result does not depend on the bars or the evaluator
        // that its value may point into.
        results.push_back({expression.resultName.empty() ? expression.text : expression.resultName,
                           value.isArray, value.number,
                           value.isArray ? *value.values : std::vector<float>{}});
    }
    return results;
}

Evaluator::Value Evaluator::Evaluate(const Expression& expression, const ExpressionNode& node,
                                     const std::vector<Value>& earlier) const {
    switch (node.kind) {
        case ExpressionNode::Kind::Number:
            return {false, node.number, nullptr};
        case ExpressionNode::Kind::Name:
            if (const std::vector<float>* column = Column(node.name)) {
                // Not owned: the bars outlive the evaluation.
                return {true, 0.0f,
                        std::shared_ptr<const std::vector<float>>(std::shared_ptr<void>(), column)};
            }
            // Check found the name among the results before this expression.
            return earlier[*Result(node.name, earlier.size())];
        case ExpressionNode::Kind::Negate: {
            const Value operand = Evaluate(expression, node.children[0], earlier);
            if (!operand.isArray) {
                return {false, Negate(operand.number), nullptr};
            }
            // Works on a copy, because the operand may be a column of the bars or an earlier
            // result that others still read.
            auto out = std::make_shared<std::vector<float>>(*operand.values);
            for (float& v : *out) {
                v = Negate(v);
            }
            return {true, 0.0f, std::move(out)};
        }
        case ExpressionNode::Kind::Binary: {
            // Left to right, each step rounded to single precision as a tree of pairs would be.
            Value left = Evaluate(expression, node.children[0], earlier);
            for (size_t k = 1; k < node.children.size(); ++k) {
                // Operator k - 1 stands between operands k - 1 and k: in a - b + c, ops[0] is '-'
                // and ops[1] is '+'.
                const char op = node.ops[k - 1];
                const Value right = Evaluate(expression, node.children[k], earlier);
                // Numbers are folded without making an array. In 1 + 2 + Close the first step
                // gives the number 3, and only the second goes through the bars.
                if (!left.isArray && !right.isArray) {
                    left.number = Apply(op, left.number, right.number);
                    continue;
                }
                // A new array for each step, since `left` may still point at a column. A number
                // operand is repeated for each bar.
                auto out =
                    std::make_shared<std::vector<float>>(static_cast<size_t>(bars_.barCount));
                for (size_t i = 0; i < out->size(); ++i) {
                    (*out)[i] = Apply(op, left.isArray ? (*left.values)[i] : left.number,
                                      right.isArray ? (*right.values)[i] : right.number);
                }
                left = {true, 0.0f, std::move(out)};
            }
            return left;
        }
        case ExpressionNode::Kind::Call:
            break;
    }
    return Call(expression, node, earlier);
}

// Evaluates all arguments first, then chooses between one call and a call per bar. Check could not
// settle an argument that is itself a call, so the fit is tested again with its actual value.
Evaluator::Value Evaluator::Call(const Expression& expression, const ExpressionNode& node,
                                 const std::vector<Value>& earlier) const {
    // Check has already found this name in the table when the expression was added, so the pointer
    // is not tested again.
    const FunctionEntry& entry = *plugin_.Find(node.name);
    std::vector<Value> args;
    bool perBar = false;
    for (size_t i = 0; i < node.children.size(); ++i) {
        args.push_back(Evaluate(expression, node.children[i], earlier));
        const standin::ArgumentFit fit = standin::FitOf(entry, i, args.back().isArray);
        perBar = CallsPerBar(expression, node, entry, i, fit, "gave a number") || perBar;
    }
    if (perBar) {
        return CallPerBar(entry, args);
    }
    // `args` still holds the arrays while the routine runs, including those made for this call
    // alone.
    std::vector<standin::Argument> callArgs;
    for (const Value& arg : args) {
        callArgs.push_back(arg.isArray ? standin::Argument::Array(*arg.values)
                                       : standin::Argument::Number(arg.number));
    }
    // The bars may have no close column; the call then gets a null pointer in its place.
    const NumericColumn* close = bars_.Close();
    standin::CallResult result = plugin_.Call(entry, callArgs, bars_.barCount,
                                              close != nullptr ? close->values.data() : nullptr);
    // The routine decides what comes back, which is why Check treats a call as undecided.
    if (!result.isArray) {
        return {false, result.record.number, nullptr};
    }
    return {true, 0.0f, std::make_shared<const std::vector<float>>(std::move(result.values))};
}

// For f(Close, Length) with an array in the number's place, bar 3 calls the routine with the whole
// of Close and the number Length[3], and keeps element 3 of an array result, or the number itself.
// The routine can thus run as often as there are bars.
Evaluator::Value Evaluator::CallPerBar(const FunctionEntry& entry,
                                       const std::vector<Value>& args) const {
    const NumericColumn* close = bars_.Close();
    auto out = std::make_shared<std::vector<float>>(static_cast<size_t>(bars_.barCount));
    // The array arguments are the same for every bar: made, and their checksums taken, once,
    // and compared once after the last call, before any result of the row is used.
    std::vector<standin::Argument> callArgs;
    // The first arrayArgCount arguments are the arrays and the rest are numbers. CallsPerBar has
    // refused a number in an array's place, so each of these has values to point at.
    for (size_t i = 0; i < entry.arrayArgCount && i < args.size(); ++i) {
        callArgs.push_back(standin::Argument::SharedArray(*args[i].values));
    }
    const size_t arrays = callArgs.size();
    for (size_t bar = 0; bar < out->size(); ++bar) {
        // Drops the numbers of the bar before and keeps the shared arrays at the front.
        callArgs.resize(arrays);
        bool empty = false;
        for (size_t i = arrays; i < args.size(); ++i) {
            const Value& arg = args[i];
            // An array gives this bar's element; a plain number is the same for every bar.
            const float number = arg.isArray ? (*arg.values)[bar] : arg.number;
            empty = empty || number == EMPTY_VALUE;
            callArgs.push_back(standin::Argument::Number(number));
        }
        // An empty bar has nothing to call the routine with.
        if (empty) {
            (*out)[bar] = EMPTY_VALUE;
            continue;
        }
        // Each step is a whole call of its own: the same array length, fresh result arrays.
        const standin::CallResult result = plugin_.Call(
            entry, callArgs, bars_.barCount, close != nullptr ? close->values.data() : nullptr);
        (*out)[bar] = result.isArray ? result.values[bar] : result.record.number;
    }
    // The shared arrays still lead callArgs here, followed by whatever numbers the last bar left.
    // This line is reached even when every bar was empty.
    plugin_.RequireUnchanged(entry, callArgs);
    return {true, 0.0f, std::move(out)};
}

}  // namespace tessaryn::tool
