// Writes a table's rows as CSV or as aligned columns.
#include "output/TableWriter.h"

#include <algorithm>

namespace tessaryn::tool {

namespace {

// Builds each row as one string and then hands it to the stream, either as CSV or padded into
// columns. WriteAligned goes over the table twice, first for the widths and then for the rows, so
// the whole table must be in memory; WriteCsvRow needs just its own cells.
void AppendCsvField(std::string& line, const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        line += text;
        return;
    }
    line += '"';
    for (char c : text) {
        line += c;
        // A quote inside a quoted field is doubled: `a"b` becomes `"a""b"`.
        if (c == '"') {
            line += '"';
        }
    }
    line += '"';
}

void WriteAlignedRow(std::ostream& out, const std::vector<std::string>& cells,
                     const std::vector<size_t>& widths, size_t leftAligned) {
    std::string line;
    for (size_t k = 0; k < cells.size(); ++k) {
        // Widths count bytes. With widths 5 and 3 and one left-aligned column, `ab` and `7` give
        // `ab`, seven spaces, `7`.
        const std::string padding(widths[k] - cells[k].size(), ' ');
        line += (k == 0 ? "" : "  ") + (k < leftAligned ? cells[k] + padding : padding + cells[k]);
    }
    // For a row of blanks the search gives npos, and npos + 1 is 0, so the line is emptied.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
}

}  // namespace

void WriteCsvRow(std::ostream& out, const std::vector<std::string>& cells) {
    std::string line;
    for (size_t k = 0; k < cells.size(); ++k) {
        if (k != 0) {
            line += ',';
        }
        AppendCsvField(line, cells[k]);
    }
    line += '\n';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

void WriteCsv(std::ostream& out, const Table& table) {
    WriteCsvRow(out, table.headers);
    for (const std::vector<std::string>& row : table.rows) {
        WriteCsvRow(out, row);
    }
}

void WriteAligned(std::ostream& out, const Table& table, size_t leftAligned) {
    std::vector<size_t> widths(table.headers.size());
    for (size_t k = 0; k < widths.size(); ++k) {
        widths[k] = table.headers[k].size();
        for (const std::vector<std::string>& row : table.rows) {
            // Each row needs exactly as many cells as there are headers, since cells and widths
            // share one index.
            widths[k] = std::max(widths[k], row[k].size());
        }
    }
    WriteAlignedRow(out, table.headers, widths, leftAligned);
    for (const std::vector<std::string>& row : table.rows) {
        WriteAlignedRow(out, row, widths, leftAligned);
    }
}

}  // namespace tessaryn::tool
