// Collects the columns that a run's expressions name.
#include "formula/FormulaColumns.h"

namespace tessaryn::tool {

ColumnsRead ExpressionColumns(const Expression& expression, const standin::Plugin& plugin) {
    ColumnsRead read;
    ForEachNode(expression.root, [&](const ExpressionNode& node) {
        if (node.kind == ExpressionNode::Kind::Name) {
            read.names.push_back(node.name);
            return;
        }
        const FunctionEntry* entry =
            node.kind == ExpressionNode::Kind::Call ? plugin.Find(node.name) : nullptr;
        if (entry != nullptr && entry->arrayArgCount == 0) {
            read.closeReader = expression.text;
        }
    });
    return read;
}

ColumnsRead FormulaColumns(const std::vector<Expression>& expressions,
                           const standin::Plugin& plugin) {
    ColumnsRead read;
    for (const Expression& expression : expressions) {
        ColumnsRead one = ExpressionColumns(expression, plugin);
        read.names.insert(read.names.end(), one.names.begin(), one.names.end());
        if (read.closeReader.empty()) {
            read.closeReader = std::move(one.closeReader);
        }
    }
    return read;
}

}  // namespace tessaryn::tool
