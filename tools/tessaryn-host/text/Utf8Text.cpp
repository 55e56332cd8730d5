// Replaces the bytes that are not valid UTF-8.
#include "text/Utf8Text.h"

#include "support/Utf8.h"

namespace tessaryn::tool {

std::string ValidUtf8(std::string_view text, bool (*allowed)(uint32_t codePoint)) {
    std::string valid;
    valid.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const support::Utf8Character c = support::DecodeUtf8(text, at);
        if (c.length == 0 || (allowed != nullptr && !allowed(c.codePoint))) {
            valid += kReplacementCharacter;
            // A malformed sequence is replaced one byte at a time, a refused character whole.
            at += c.length == 0 ? 1 : c.length;
            continue;
        }
        valid.append(text.substr(at, c.length));
        at += c.length;
    }
    return valid;
}

}  // namespace tessaryn::tool
