// Decodes UTF-8 characters and tells well-formed UTF-8 text from any other bytes.
#include "support/Utf8.h"

namespace tessaryn::support {

// Reads the sequence length from the lead byte, gathers six bits from each continuation byte, then
// rejects values that the length or Unicode forbids; at must be below text.size(), as IsUtf8's
// loop ensures.
Utf8Character DecodeUtf8(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {lead, 1};
    }
    size_t length;
    uint32_t codePoint;
    // Smallest code point that needs this length; C0 80 decodes to 0, below 0x80, so it is refused
    // as overlong.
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
    // Must precede the loop, which reads up to length - 1 bytes past the lead.
    if (at + length > text.size()) {
        return {0, 0};
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return {0, 0};
        }
        // For C3 A9, 3 << 6 | 0x29 gives 0xE9.
        codePoint = codePoint << 6 | (byte(i) & 0x3Fu);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < lowest || codePoint > 0x10FFFF || surrogate) {
        return {0, 0};
    }
    return {codePoint, length};
}

bool IsUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const size_t length = DecodeUtf8(text, at).length;
        // Without this exit a length of 0 would leave at unchanged and loop forever.
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

}  // namespace tessaryn::support
