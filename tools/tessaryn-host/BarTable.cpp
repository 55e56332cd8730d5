/*
 * Turns bars into rows of text for the table writers. Headers and rows are filled in the same
 * order, labels first, so each cell stands under its heading.
 */
#include "BarTable.h"

#include "NumberText.h"

namespace tool {

Table BarTable(const BarData& bars, const std::vector<const NumericColumn*>& columns,
               int32_t firstBar, std::string_view emptyText) {
    Table table;
    for (const TextColumn& label : bars.labels) {
        table.headers.push_back(label.name);
    }
    for (const NumericColumn* column : columns) {
        table.headers.push_back(column->name);
    }
    // A negative first bar starts at bar 0, so asking for the last 10 of 6 bars gives all 6.
    for (int32_t bar = firstBar < 0 ? 0 : firstBar; bar < bars.barCount; ++bar) {
        const size_t at = static_cast<size_t>(bar);
        std::vector<std::string> row;
        for (const TextColumn& label : bars.labels) {
            row.push_back(label.values[at]);
        }
        for (const NumericColumn* column : columns) {
            row.push_back(FormatValue(column->values[at], emptyText));
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace tool
