// UTF-8 text: its characters decoded, and any bytes made valid UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessaryn::tool {

// One character of UTF-8 text: its code point and its length in bytes, or a length of 0 when
// the bytes there are not a well-formed character (overlong forms and surrogates included).
struct Utf8Character {
    uint32_t codePoint;
    size_t length;
};
Utf8Character DecodeUtf8(std::string_view text, size_t at);

// The UTF-8 encoding of U+FFFD, which stands for what is not a character.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The text as valid UTF-8: each byte that does not begin a well-formed character becomes
// U+FFFD, so text from anywhere (a plug-in's names) can go into a document that must be UTF-8.
// With `allowed`, a well-formed character it refuses becomes U+FFFD too.
std::string ValidUtf8(std::string_view text, bool (*allowed)(uint32_t codePoint) = nullptr);

}  // namespace tessaryn::tool
