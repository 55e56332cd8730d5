// Writes a count before its noun, the noun made plural unless the count is one.
#include "support/Counted.h"

namespace tessaryn::support {

std::string Counted(long long count, const char* noun, const char* plural) {
    if (count == 1) {
        return "1 " + std::string(noun);
    }
    return std::to_string(count) + " " + (plural != nullptr ? plural : std::string(noun) + "s");
}

}  // namespace tessaryn::support
