// How the host matches the names of formulas, columns and functions, and how messages write
// what a function takes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaryn::standin {

// Formula and column names match without regard to ASCII case, as the host matches them
// (support::EqualIgnoringAsciiCase); a hash of names that must agree folds with AsciiLower.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// What a function takes, as every message and report writes it: "ExampleMA takes 1 array then
// 1 number"; the arrays come first in every call.
std::string Signature(std::string_view name, size_t arrays, size_t numbers);

}  // namespace tessaryn::standin
