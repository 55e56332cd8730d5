#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tool {

// The separator of a header line: whichever of comma, semicolon, tab and '|' it holds most of
// outside quotes (a comma when it holds none).
char DetectDelimiter(std::string_view header);

// Splits one line at `delimiter` into `fields`, reusing their storage, and returns how many it
// holds. A field may be quoted, with "" for a quote inside it; blanks may stand around the
// quotes, nothing else. A quoted field does not span lines. Throws InputError saying which
// field is malformed.
size_t SplitFields(std::string_view line, char delimiter, std::vector<std::string>& fields);

}  // namespace tool
