#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessaryn::tool {

// The UTF-8 character at text[at]: its code point and length in bytes, or a length of 0 when
// the bytes there are not a well-formed character (a stray continuation byte, a cut sequence,
// an overlong form, a surrogate, a code point above U+10FFFF).
struct Utf8Character {
    uint32_t codePoint;
    size_t length;
};
Utf8Character DecodeUtf8(std::string_view text, size_t at);

}  // namespace tessaryn::tool
