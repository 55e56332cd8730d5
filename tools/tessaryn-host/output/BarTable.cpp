// Builds the table of bars and results and writes it as CSV.
#include "output/BarTable.h"

#include "text/NumberText.h"

namespace tessaryn::tool {

namespace {

std::vector<std::string> Headers(const BarData& bars,
                                 const std::vector<const NumericColumn*>& columns) {
    std::vector<std::string> headers{bars.labelName};
    for (const NumericColumn* column : columns) {
        headers.push_back(column->name);
    }
    return headers;
}

void FillRow(const BarData& bars, const std::vector<const NumericColumn*>& columns, int32_t bar,
             std::string_view emptyText, std::vector<std::string>& row) {
    row.resize(columns.size() + 1);
    row[0] = bars.Label(bar);
    for (size_t k = 0; k < columns.size(); ++k) {
        row[k + 1] = FormatValue(columns[k]->values[static_cast<size_t>(bar)], emptyText);
    }
}

}  // namespace

Table BarTable(const BarData& bars, const std::vector<const NumericColumn*>& columns,
               int32_t firstBar, std::string_view emptyText) {
    Table table{Headers(bars, columns), {}};
    // A negative firstBar starts at bar 0; one at or past barCount gives a table with headers and
    // no rows.
    for (int32_t bar = firstBar < 0 ? 0 : firstBar; bar < bars.barCount; ++bar) {
        FillRow(bars, columns, bar, emptyText, table.rows.emplace_back());
    }
    return table;
}

void WriteBarsCsv(std::ostream& out, const BarData& bars,
                  const std::vector<const NumericColumn*>& columns) {
    WriteCsvRow(out, Headers(bars, columns));
    // Labels and numbers never need quotes: rows are built in one buffer, written in blocks.
    constexpr size_t kBlock = 1 << 16;
    std::string text;
    LabelWriter labels(bars);
    for (int32_t bar = 0; bar < bars.barCount; ++bar) {
        labels.Append(text, bar);
        for (const NumericColumn* column : columns) {
            text += ',';
            AppendValue(text, column->values[static_cast<size_t>(bar)], "");
        }
        text += '\n';
        // Tested after a whole row, so a block can exceed 65536 bytes by part of a row. The last
        // bar flushes whatever remains.
        if (text.size() >= kBlock || bar + 1 == bars.barCount) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
        }
    }
}

}  // namespace tessaryn::tool
