// Quotes, shortens and makes printable the text messages show, and lists names.
#include "text/MessageText.h"

#include "support/Utf8.h"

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

size_t PrintableInto(std::string_view text, LineBreaks breaks, char* out, size_t room) {
    // \xNN for each byte: what an escaped byte takes.
    constexpr size_t kEscapeLength = 4;
    size_t written = 0;
    for (size_t at = 0; at < text.size();) {
        const support::Utf8Character c = support::DecodeUtf8(text, at);
        // A malformed byte is stepped over alone, so decoding starts afresh at the next byte and a
        // good character after it is still shown.
        const size_t length = c.length == 0 ? 1 : c.length;
        // C1 controls take two bytes in UTF-8, and both are escaped: U+009B becomes \xc2\x9b,
        // eight bytes of output.
        const bool control = c.codePoint < 0x20 || (c.codePoint >= 0x7F && c.codePoint < 0xA0);
        const bool kept = c.codePoint == '\n' && breaks == LineBreaks::Kept;
        const bool escaped = c.length == 0 || (control && !kept);
        // The whole character is measured before any of it is written, so the output never ends
        // inside a character or an escape. With seven bytes left, the eight of an escaped U+009B
        // do not fit and the loop stops there; later, shorter text is not tried, so the result
        // always shows an unbroken beginning of the text.
        if (written + (escaped ? kEscapeLength * length : length) > room) {
            break;
        }
        for (size_t k = at; k < at + length; ++k) {
            if (!escaped) {
                out[written++] = text[k];
                continue;
            }
            const auto value = static_cast<unsigned char>(text[k]);
            out[written++] = '\\';
            out[written++] = 'x';
            out[written++] = "0123456789abcdef"[value >> 4];
            out[written++] = "0123456789abcdef"[value & 0xF];
        }
        at += length;
    }
    return written;
}

std::string Printable(std::string_view text, LineBreaks breaks) {
    // No byte is shown longer than its escape, so this room always holds the whole text.
    std::string shown(4 * text.size(), '\0');
    // PrintableInto adds no terminator and returns the length it used, to which the string is cut.
    shown.resize(PrintableInto(text, breaks, shown.data(), shown.size()));
    return shown;
}

std::string NameList(const std::vector<std::string>& names, size_t shown) {
    std::string list;
    for (size_t k = 0; k < names.size() && k < shown; ++k) {
        list += (k == 0 ? "" : ", ") + names[k];
    }
    // The test also keeps the unsigned subtraction from wrapping. Three names a, b and c with
    // `shown` at 2 give "a, b and 1 more".
    if (names.size() > shown) {
        list += " and " + std::to_string(names.size() - shown) + " more";
    }
    return list;
}

}  // namespace tessaryn::tool
