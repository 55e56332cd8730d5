#include "text/MessageText.h"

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

}  // namespace tessaryn::tool
