// Formula expressions: their parsed form and the parser.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "text/InputError.h"

namespace tessaryn::tool {

// One node of a parsed expression. `position` is the character (from 0) where the node's text
// begins, for messages.
struct ExpressionNode {
    enum class Kind {
        Number,  // a literal: `number`
        Name,    // a column, bare or in brackets, or an earlier result: `name`
        Call,    // `name(children...)`
        Negate,  // `-children[0]`
        // `children[0] ops[0] children[1] ops[1] ...` left to right, every op of one level:
        // + - or * /. A chain of one level is one node, so that its length is no depth.
        Binary,
    };

    // A literal number.
    static ExpressionNode NumberAt(size_t position, float number);
    // A column or result name, or a call's name before its arguments are read.
    static ExpressionNode NameAt(size_t position, std::string name);
    // A minus sign or a chain of binary operators, without its operands and operators yet.
    static ExpressionNode OperatorAt(Kind kind, size_t position);

    Kind kind = Kind::Number;
    size_t position = 0;
    float number = 0.0f;
    std::string name;
    // A Binary node's operators, one between each two children.
    std::string ops;
    std::vector<ExpressionNode> children;
    // The nodes on the longest path down from this one, itself included: 1 without children.
    size_t height = 1;
};

// The most levels an expression may nest (parentheses, calls, minus signs, a sum within a
// product within a sum), so that neither parsing nor evaluating it can run out of stack; a
// chain of + - or of * / of any length is one level.
constexpr size_t kMaxExpressionDepth = 500;

// `[name =] expression`: calls nest, with + - * / (the usual precedence, left to right), unary
// minus and parentheses.
struct Expression {
    std::string text;
    // The name given with `name = ...`; empty when none.
    std::string resultName;
    ExpressionNode root;
};

// Throws InputError naming the character (from 1) and what was expected there, or that the
// expression nests deeper than kMaxExpressionDepth.
Expression ParseExpression(std::string_view text);

// Calls `visit` on the node and on every node below it, parents first.
void ForEachNode(const ExpressionNode& node,
                 const std::function<void(const ExpressionNode&)>& visit);

// The error for what is wrong at a character (from 0) of an expression's text.
InputError ExpressionError(std::string_view text, size_t position, const std::string& what);

}  // namespace tessaryn::tool
