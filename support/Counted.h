// How every message writes a count with its noun, so that no message spells a plural by hand.
#pragma once

#include <string>

namespace tessaryn::support {

// "1 array", "2 arrays", "0 arrays"; `plural` where adding "s" does not make it ("processes").
// Signed, so that a count a plug-in gave wrongly (-1 entries) is shown as it was given.
std::string Counted(long long count, const char* noun, const char* plural = nullptr);

}  // namespace tessaryn::support
