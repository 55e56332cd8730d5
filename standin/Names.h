// What a name of the expression language is, how the host matches the names of formulas,
// columns and functions, and how messages write what a function takes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "support/AsciiText.h"

namespace tessaryn::standin {

// The expression language's rule for names: an ASCII letter or '_', then letters, digits and
// '_'. The formula tokenizer reads names by it, and the record rules hold the plug-in's function
// names to it, since a function whose name breaks it could not be called from any formula.
constexpr bool IsNameStart(char c) {
    return support::IsAsciiLetter(c) || c == '_';
}

constexpr bool IsNameChar(char c) {
    return support::IsAsciiAlphanumeric(c) || c == '_';
}

// Whether a formula can write the whole text as one name (IsNameStart, then IsNameChar).
bool IsFormulaName(std::string_view text);

// Formula and column names match without regard to ASCII case, as the host matches them
// (support::EqualIgnoringAsciiCase); a hash of names that must agree folds with AsciiLower.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// What a function takes, as every message and report writes it: "ExampleMA takes 1 array then
// 1 number"; the arrays come first in every call.
std::string Signature(std::string_view name, size_t arrays, size_t numbers);

}  // namespace tessaryn::standin
