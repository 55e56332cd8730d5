#pragma once

#include <string_view>

namespace tessaryn::standin {

// Formula and column names match without regard to ASCII case, as the host matches them.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace tessaryn::standin
