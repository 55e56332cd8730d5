// UTF-8 for every part of the code base that reads text: one character decoded, and whether a
// whole text is well formed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessaryn::support {

// One character of UTF-8 text: its code point and its length in bytes, or a length of 0 when
// the bytes there are not a well-formed character (overlong forms and surrogates included).
struct Utf8Character {
    uint32_t codePoint;
    size_t length;
};
Utf8Character DecodeUtf8(std::string_view text, size_t at);

// Whether every byte of the text belongs to a well-formed character (DecodeUtf8).
bool IsUtf8(std::string_view text);

}  // namespace tessaryn::support
