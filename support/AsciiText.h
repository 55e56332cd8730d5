// ASCII character classes, case folding and blank trimming for every part of the code base
// that reads text: locale-free, so that a name or a number reads the same on every machine.
#pragma once

#include <string_view>

namespace tessaryn::support {

constexpr bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool IsAsciiAlphanumeric(char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c);
}

// A blank within a line: space or tab.
constexpr bool IsAsciiBlank(char c) {
    return c == ' ' || c == '\t';
}

// White space of any kind: the blanks, the line ends, vertical tab and form feed.
constexpr bool IsAsciiSpace(char c) {
    return IsAsciiBlank(c) || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The letter in lower case; every other byte, UTF-8 ones included, as it is.
constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the two are the same text but for the case of ASCII letters (AsciiLower).
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// The text without the blanks (IsAsciiBlank) at either end.
std::string_view TrimBlanks(std::string_view text);

}  // namespace tessaryn::support
