/*
 * Quotes a field for messages: 40 characters appear whole, 41 become the first 40 plus the length.
 */
#include "MessageText.h"

namespace tool {

std::string QuotedField(std::string_view text) {
    constexpr size_t kShown = 40;
    if (text.size() <= kShown) {
        return "'" + std::string(text) + "'";
    }
    return "'" + std::string(text.substr(0, kShown)) + "...' (" + std::to_string(text.size()) +
           " characters)";
}

}  // namespace tool
