#pragma once

#include <string>
#include <string_view>

namespace tessaryn::tool {

// A field quoted for a message: 'text', or its first characters and its length when it is too
// long to repeat whole.
std::string QuotedField(std::string_view text);

// The text, or its first `shown` characters, "..." and its length when it is longer.
std::string Shortened(std::string_view text, size_t shown);

}  // namespace tessaryn::tool
