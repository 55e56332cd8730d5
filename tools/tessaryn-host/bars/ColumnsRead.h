// The columns that a run's expressions read, for the reader to read only those.
#pragma once

#include <string>
#include <vector>

namespace tessaryn::tool {

// The columns that a run's expressions read, worked out once from the expressions: the reader
// reads only these, and only their missing values count.
struct ColumnsRead {
    // The names the expressions give as columns, matched without regard to case (an earlier
    // result's name among them, which matches no column).
    std::vector<std::string> names;
    // The text of the first expression that calls a function taking no array, which reaches the
    // close prices through the host's built-in functions; empty when none does.
    std::string closeReader;
};

}  // namespace tessaryn::tool
