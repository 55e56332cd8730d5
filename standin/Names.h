// How the stand-in host matches names, and a count with its noun for messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaryn::standin {

// Formula and column names match without regard to ASCII case, as the host matches them.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// A count and its noun for messages: "1 array", "2 arrays"; `plural` where "s" does not make it.
std::string Counted(size_t count, const char* noun, const char* plural = nullptr);

}  // namespace tessaryn::standin
