// Drops the characters XML does not allow, escapes the rest and counts UTF-8 characters.
#include "text/XmlText.h"

#include <cstdint>

#include "text/Utf8Text.h"

namespace tessaryn::tool {

namespace {

// ValidUtf8 asks this only about well-formed characters, so surrogates and values above U+10FFFF
// need no test here.
bool AllowedInXml(uint32_t c) {
    if (c < 0x20) {
        return c == 0x09 || c == 0x0A || c == 0x0D;
    }
    return c != 0xFFFE && c != 0xFFFF;
}

}  // namespace

std::string XmlCharacters(std::string_view text) {
    return ValidUtf8(text, AllowedInXml);
}

std::string EscapeXml(std::string_view text) {
    std::string escaped;
    // Going byte by byte is enough: every byte of a multi-byte UTF-8 character is 0x80 or more, so
    // none can match the ASCII cases below.
    for (char c : XmlCharacters(text)) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

size_t CharacterCount(std::string_view utf8) {
    size_t count = 0;
    for (char c : utf8) {
        // Continuation bytes have the form 10xxxxxx and are skipped, so each character counts
        // once, at its first byte: C3 A9 adds 1, then 0.
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return count;
}

}  // namespace tessaryn::tool
