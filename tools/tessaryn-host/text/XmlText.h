// Text made valid for XML and HTML, and its length in characters.
#pragma once

#include <string>
#include <string_view>

namespace tessaryn::tool {

// The text as valid UTF-8 of characters that XML 1.0 allows: every byte sequence that is not
// UTF-8 (overlong forms and surrogates included) and every character XML forbids (control
// characters other than tab, line feed and carriage return; U+FFFE and U+FFFF) becomes U+FFFD.
std::string XmlCharacters(std::string_view text);

// XmlCharacters, with & < > " ' written as references: safe in element text and in attribute
// values of XML and HTML alike.
std::string EscapeXml(std::string_view text);

// The number of characters of UTF-8 text, for estimating how wide it is drawn.
size_t CharacterCount(std::string_view utf8);

}  // namespace tessaryn::tool
