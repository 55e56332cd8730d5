// Case-blind comparison of ASCII text and the trimming of its blanks.
#include "support/AsciiText.h"

namespace tessaryn::support {

// Compares and trims text byte by byte without copying it, so a trimmed view points into the
// caller's text and must not outlive it.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

std::string_view TrimBlanks(std::string_view text) {
    size_t first = 0;
    size_t end = text.size();
    while (first < end && IsAsciiBlank(text[first])) {
        ++first;
    }
    // Stops at first, so text of blanks alone gives an empty view.
    while (end > first && IsAsciiBlank(text[end - 1])) {
        --end;
    }
    return text.substr(first, end - first);
}

}  // namespace tessaryn::support
