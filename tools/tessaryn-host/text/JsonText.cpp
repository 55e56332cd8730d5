// Escapes text as a JSON string, also safe inside a page's script element.
#include "text/JsonText.h"

#include <cstdio>

#include "support/Utf8.h"
#include "text/Utf8Text.h"

namespace tessaryn::tool {

namespace {

void AppendEscape(std::string& json, uint32_t codePoint) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(codePoint));
    json += escape;
}

}  // namespace

std::string JsonString(std::string_view text, JsonPlace place) {
    // Cleaning the text first means that no decode below returns a length of 0, which would keep
    // the loop from advancing.
    const std::string valid = ValidUtf8(text);
    const bool script = place == JsonPlace::Script;
    std::string json = "\"";
    for (size_t at = 0; at < valid.size();) {
        const support::Utf8Character c = support::DecodeUtf8(valid, at);
        if (c.codePoint == '"' || c.codePoint == '\\') {
            json += '\\';
            json += static_cast<char>(c.codePoint);
        } else if (c.codePoint < 0x20 || (script && (c.codePoint == '<' || c.codePoint == 0x2028 ||
                                                     c.codePoint == 0x2029))) {
            AppendEscape(json, c.codePoint);
        } else {
            json.append(valid, at, c.length);
        }
        at += c.length;
    }
    return json + "\"";
}

}  // namespace tessaryn::tool
