#pragma once

#include <string>
#include <vector>

#include "bars/BarData.h"

namespace tessaryn::tool {

// What becomes of the missing cells of the columns that formulas read.
enum class MissingPolicy {
    // Refuse the file, listing the first few.
    Error,
    // Leave out every row with a missing cell in such a column.
    Drop,
    // Carry the last earlier value of the column forward; leading cells become the host's empty
    // marker.
    Fill,
    // Pass the host's empty marker.
    Empty,
};

// Resolves every missing cell: those of the `used` columns by the policy, all others as the
// empty marker, as are unreadable cells of the other columns. Returns a note for the user, or
// an empty text. Throws InputError when a used column has an unreadable cell, or, for
// MissingPolicy::Error, a missing one.
std::string ResolveMissing(BarData& bars, MissingPolicy policy,
                           const std::vector<const NumericColumn*>& used);

}  // namespace tessaryn::tool
