// Collects the columns that a run's expressions name.
#include "formula/FormulaColumns.h"

namespace tessaryn::tool {

ColumnsRead FormulaColumns(const std::vector<Expression>& expressions,
                           const standin::Plugin& plugin) {
    ColumnsRead read;
    for (const Expression& expression : expressions) {
        ForEachNode(expression.root, [&](const ExpressionNode& node) {
            if (node.kind == ExpressionNode::Kind::Name) {
                read.names.push_back(node.name);
                return;
            }
            const FunctionEntry* entry =
                node.kind == ExpressionNode::Kind::Call ? plugin.Find(node.name) : nullptr;
            if (entry != nullptr && entry->arrayArgCount == 0 && read.closeReader.empty()) {
                read.closeReader = expression.text;
            }
        });
    }
    return read;
}

}  // namespace tessaryn::tool
