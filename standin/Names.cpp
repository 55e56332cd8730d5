/*
 * Compares names byte by byte without regard to case and words counts for messages, keeping no
 * state.
 */
#include "standin/Names.h"

#include <cctype>

namespace tessaryn::standin {

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is defined only for EOF and values an unsigned char can hold, so a negative char
        // must be cast first.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string Counted(size_t count, const char* noun, const char* plural) {
    if (count == 1) {
        return "1 " + std::string(noun);
    }
    return std::to_string(count) + " " + (plural != nullptr ? plural : std::string(noun) + "s");
}

}  // namespace tessaryn::standin
