#pragma once

#include <string>
#include <string_view>

namespace tessaryn::tool {

// What one numeric cell of a price file holds.
struct CellNumber {
    enum class Kind {
        // A number, in `value`.
        Number,
        // Empty, or null, NaN, N/A, NA, - or #N/A: the value is missing.
        Missing,
        // A number beyond the single range.
        OutOfRange,
        // Anything else.
        NotANumber,
    };
    Kind kind;
    float value;
};

// Reads a cell as price files write numbers: an optional sign and currency sign ($, €, £), then
// a decimal or exponent form, or inf. The decimal mark is '.', and the integer digits may be
// grouped in threes by ',' ("1,234.5"). Where `decimalComma` holds (a semicolon file), a cell
// that holds a ',' has a decimal comma and may group by '.' ("1.469,25"); one without reads as
// above. A value that underflows reads as the nearest single, 0 or a subnormal.
CellNumber ReadCellNumber(std::string_view cell, bool decimalComma);

}  // namespace tessaryn::tool
