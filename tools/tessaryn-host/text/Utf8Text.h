// UTF-8 text: any bytes made valid UTF-8 (support/Utf8.h decodes its characters).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaryn::tool {

// The UTF-8 encoding of U+FFFD, which stands for what is not a character.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The text as valid UTF-8: each byte that does not begin a well-formed character becomes
// U+FFFD, so text from anywhere (a plug-in's names) can go into a document that must be UTF-8.
// With `allowed`, a well-formed character it refuses becomes U+FFFD too.
std::string ValidUtf8(std::string_view text, bool (*allowed)(uint32_t codePoint) = nullptr);

}  // namespace tessaryn::tool
