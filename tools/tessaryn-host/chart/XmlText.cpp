/*
 * Makes text of any bytes fit to stand in XML, and counts the characters of UTF-8 text. EscapeXml
 * first passes its input through XmlCharacters, which walks it with Decode and replaces what is
 * malformed or not allowed, and only then turns markup characters into entities. CharacterCount
 * works on its own and does not check its input.
 */
#include "chart/XmlText.h"

#include <cstdint>

namespace tessaryn::tool {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";

// Surrogates and values above 0x10FFFF need no test here, since Decode has already refused them.
bool AllowedInXml(uint32_t c) {
    if (c < 0x20) {
        return c == 0x09 || c == 0x0A || c == 0x0D;
    }
    return c != 0xFFFE && c != 0xFFFF;
}

// Decodes the UTF-8 character at text[at]: its code point and length, or a length of 0 when
// the bytes there are not a well-formed character.
struct Decoded {
    uint32_t codePoint;
    size_t length;
};

// `at` must lie within the text, as the lead byte is read unchecked.
Decoded Decode(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {lead, 1};
    }
    size_t length;
    uint32_t codePoint;
    uint32_t lowest;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1Fu, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0Fu, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07u, lowest = 0x10000;
    } else {
        return {0, 0};
    }
    // A character cut off by the end of the text is refused before the loop could read past it.
    if (at + length > text.size()) {
        return {0, 0};
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return {0, 0};
        }
        // Each further byte adds six bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
        codePoint = codePoint << 6 | (byte(i) & 0x3Fu);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // The lower bound refuses overlong forms: C0 80 would decode to 0, which belongs in one byte.
    if (codePoint < lowest || codePoint > 0x10FFFF || surrogate) {
        return {0, 0};
    }
    return {codePoint, length};
}

}  // namespace

std::string XmlCharacters(std::string_view text) {
    std::string valid;
    // Only a first size: a replacement takes three bytes, so the result may outgrow it.
    valid.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const Decoded c = Decode(text, at);
        if (c.length == 0 || !AllowedInXml(c.codePoint)) {
            valid += kReplacement;
            // A malformed sequence is replaced one byte at a time.
            at += c.length == 0 ? 1 : c.length;
            continue;
        }
        valid.append(text.substr(at, c.length));
        at += c.length;
    }
    return valid;
}

std::string EscapeXml(std::string_view text) {
    std::string escaped;
    // Going byte by byte is enough, since the bytes of a multi-byte character are all 0x80 or
    // above and match no case.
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

// Counts the bytes that do not continue a character, so a two-byte letter counts once.
size_t CharacterCount(std::string_view utf8) {
    size_t count = 0;
    for (char c : utf8) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return count;
}

}  // namespace tessaryn::tool
