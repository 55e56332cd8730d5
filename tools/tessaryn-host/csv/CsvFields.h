// A price file's separator and the fields of its lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessaryn::tool {

// The separator of a header line: whichever of comma, semicolon, tab and '|' it holds most of
// outside quotes (a comma when it holds none).
char DetectDelimiter(std::string_view header);

// The text of a line's quoted fields, kept from line to line for its storage.
struct QuotedFields {
    std::vector<std::string> texts;
    // The index of each quoted field.
    std::vector<size_t> fields;
};

// Splits one line at `delimiter` into `fields`, which view the line or, for quoted fields,
// `quoted`. A field may be quoted, with "" for a quote inside
// it; blanks may stand around the quotes, nothing else. A quoted field does not span lines.
// Throws InputError saying which field is malformed.
void SplitFields(std::string_view line, char delimiter, std::vector<std::string_view>& fields,
                 QuotedFields& quoted);

}  // namespace tessaryn::tool
