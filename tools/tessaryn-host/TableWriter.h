#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tool {

// Rows of text cells under a header row.
struct Table {
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
};

// Comma-separated, a field quoted when it holds a comma, a quote or a line break.
void WriteCsv(std::ostream& out, const Table& table);

// Columns padded to one width for reading on a terminal: the first `leftAligned` columns,
// names and dates, left-aligned, the others, numbers, right-aligned.
void WriteAligned(std::ostream& out, const Table& table, size_t leftAligned);

}  // namespace tool
