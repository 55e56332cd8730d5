#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tool {

// One argument as written: a column name, bare (Close) or in brackets ([Adj Close]), or a
// number (nan and inf included).
struct ExpressionArgument {
    bool isNumber;
    float number;
    std::string column;
};

// One formula call, `Name(arg, ...)`; the language has no arithmetic and no nesting.
struct Expression {
    std::string text;
    std::string function;
    std::vector<ExpressionArgument> args;
};

// Throws InputError saying what is wrong and at which character.
Expression ParseExpression(std::string_view text);

}  // namespace tool
