// Tables of text cells written as CSV.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tessaryn::tool {

// Rows of text cells under a header row.
struct Table {
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
};

// Comma-separated (RFC 4180 with LF line ends), a field quoted when it holds a comma, a quote
// or a line break.
void WriteCsv(std::ostream& out, const Table& table);
// One such row.
void WriteCsvRow(std::ostream& out, const std::vector<std::string>& cells);

// Columns padded to one width for reading on a terminal: the first `leftAligned` columns,
// names and dates, left-aligned, the others, numbers, right-aligned.
void WriteAligned(std::ostream& out, const Table& table, size_t leftAligned);

}  // namespace tessaryn::tool
