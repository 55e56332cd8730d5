/*
 * Prepares text for messages: quotes or shortens long fields, escapes bytes that could upset a
 * terminal, and joins names into a list. Sizes and cuts are in bytes, so a cut can fall inside a
 * multi-byte character.
 */
#include "text/MessageText.h"

#include "text/Utf8Text.h"

namespace tessaryn::tool {

std::string QuotedField(std::string_view text) {
    constexpr size_t kShown = 40;
    if (text.size() <= kShown) {
        return "'" + std::string(text) + "'";
    }
    return "'" + std::string(text.substr(0, kShown)) + "...' (" + std::to_string(text.size()) +
           " characters)";
}

std::string Shortened(std::string_view text, size_t shown) {
    if (text.size() <= shown) {
        return std::string(text);
    }
    return std::string(text.substr(0, shown)) + "... (" + std::to_string(text.size()) +
           " characters)";
}

std::string Printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    const auto escape = [&](std::string_view bytes) {
        for (char byte : bytes) {
            const auto value = static_cast<unsigned char>(byte);
            shown += "\\x";
            shown += "0123456789abcdef"[value >> 4];
            shown += "0123456789abcdef"[value & 0xF];
        }
    };
    for (size_t at = 0; at < text.size();) {
        const Utf8Character c = DecodeUtf8(text, at);
        // Length 0 marks a malformed byte; it is escaped alone and decoding resumes at the next
        // one, so the loop always advances.
        const size_t length = c.length == 0 ? 1 : c.length;
        // Covers DEL and U+0080 to U+009F as well; U+009B, for instance, is shown as \xc2\x9b.
        // Line feeds are kept.
        const bool control = c.codePoint < 0x20 || (c.codePoint >= 0x7F && c.codePoint < 0xA0);
        if (c.length == 0 || (control && c.codePoint != '\n')) {
            escape(text.substr(at, length));
        } else {
            shown.append(text.substr(at, length));
        }
        at += length;
    }
    return shown;
}

std::string NameList(const std::vector<std::string>& names, size_t shown) {
    std::string list;
    for (size_t k = 0; k < names.size() && k < shown; ++k) {
        list += (k == 0 ? "" : ", ") + names[k];
    }
    // Five names with three shown end in "and 2 more".
    if (names.size() > shown) {
        list += " and " + std::to_string(names.size() - shown) + " more";
    }
    return list;
}

}  // namespace tessaryn::tool
