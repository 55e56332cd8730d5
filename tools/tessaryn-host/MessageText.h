#pragma once

#include <string>
#include <string_view>

namespace tool {

// A field quoted for a message: 'text', or its first characters and its length when it is too
// long to repeat whole.
std::string QuotedField(std::string_view text);

}  // namespace tool
