// The names a formula can write, case-blind name matching and the function signatures that
// messages show.
#include "standin/Names.h"

#include <algorithm>

#include "support/AsciiText.h"
#include "support/Counted.h"

namespace tessaryn::standin {

bool IsFormulaName(std::string_view text) {
    return !text.empty() && IsNameStart(text.front()) &&
           std::all_of(text.begin(), text.end(), IsNameChar);
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return support::EqualIgnoringAsciiCase(a, b);
}

std::string Signature(std::string_view name, size_t arrays, size_t numbers) {
    return std::string(name) + " takes " + support::Counted(arrays, "array") + " then " +
           support::Counted(numbers, "number");
}

}  // namespace tessaryn::standin
