// Text as a JSON string literal, for a document or a page's script.
#pragma once

#include <string>
#include <string_view>

namespace tessaryn::tool {

// Where a JSON string literal goes: a JSON document, or a script element of a page, where
// "</script" would end the element and U+2028 and U+2029 end a line of older scripts.
enum class JsonPlace { Document, Script };

// The text as a JSON string literal, quotes included, that is valid UTF-8 whatever the bytes
// of the text: each byte that does not begin a well-formed UTF-8 character becomes U+FFFD;
// quotes, backslashes and control characters are escaped, and in a script '<', U+2028 and
// U+2029 too.
std::string JsonString(std::string_view text, JsonPlace place = JsonPlace::Document);

}  // namespace tessaryn::tool
