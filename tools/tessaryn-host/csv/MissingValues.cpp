#include "csv/MissingValues.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "host/FormulaValue.h"
#include "text/InputError.h"

namespace tessaryn::tool {

namespace {

constexpr const char* kChoices =
    "; choose what becomes of them with --missing drop (leave those rows out), --missing fill "
    "(carry the last value forward) or --missing empty (pass the host's empty marker)";

bool IsUsed(const std::vector<const NumericColumn*>& used, const NumericColumn& column) {
    return std::find(used.begin(), used.end(), &column) != used.end();
}

void Refuse(const BarData& bars, const std::vector<const NumericColumn*>& used) {
    size_t total = 0;
    // (line, column) of the kept missing cells: the first few of every column are kept, so the
    // first few of the file are among them.
    std::vector<std::pair<size_t, size_t>> cells;
    for (size_t k = 0; k < bars.columns.size(); ++k) {
        const MissingCells& missing = bars.missing[k];
        if (!IsUsed(used, bars.columns[k]) || missing.count == 0) {
            continue;
        }
        total += missing.count;
        for (size_t line : missing.firstLines) {
            cells.emplace_back(line, k);
        }
    }
    std::sort(cells.begin(), cells.end());
    std::string first;
    for (size_t n = 0; n < std::min(cells.size(), MissingCells::kLinesKept); ++n) {
        const auto [line, k] = cells[n];
        first += "\n  " + bars.source + ":" + std::to_string(line) + ": column " +
                 std::to_string(bars.missing[k].fileColumn) + " (" + bars.columns[k].name + ")";
    }
    if (total != 0) {
        throw InputError(bars.source + ": " + std::to_string(total) + " missing value" +
                         (total == 1 ? "" : "s") + " in the columns the expressions read" +
                         kChoices + "; the first:" + first);
    }
}

// Keeps the rows without a missing cell in a used column; returns how many it left out.
size_t DropRows(BarData& bars, const std::vector<const NumericColumn*>& used) {
    const size_t count = static_cast<size_t>(bars.barCount);
    std::vector<bool> keep(count, true);
    for (const NumericColumn* column : used) {
        for (size_t bar = 0; bar < count; ++bar) {
            keep[bar] = keep[bar] && !std::isnan(column->values[bar]);
        }
    }
    size_t kept = 0;
    for (size_t bar = 0; bar < count; ++bar) {
        if (!keep[bar]) {
            continue;
        }
        for (NumericColumn& column : bars.columns) {
            // A column that was not read has no values to keep.
            if (!column.values.empty()) {
                column.values[kept] = column.values[bar];
            }
        }
        if (!bars.times.empty()) {
            bars.times[kept] = bars.times[bar];
        }
        ++kept;
    }
    for (NumericColumn& column : bars.columns) {
        column.values.resize(column.values.empty() ? 0 : kept);
    }
    if (!bars.times.empty()) {
        bars.times.resize(kept);
    }
    bars.barCount = static_cast<int32_t>(kept);
    return count - kept;
}

void Fill(NumericColumn& column) {
    float last = EMPTY_VALUE;
    for (float& value : column.values) {
        if (std::isnan(value)) {
            value = last;
        } else {
            last = value;
        }
    }
}

}  // namespace

std::string ResolveMissing(BarData& bars, MissingPolicy policy,
                           const std::vector<const NumericColumn*>& used) {
    for (size_t k = 0; k < bars.columns.size(); ++k) {
        if (IsUsed(used, bars.columns[k]) && !bars.missing[k].unreadable.empty()) {
            throw InputError(bars.missing[k].unreadable);
        }
    }
    std::string note;
    if (policy == MissingPolicy::Error) {
        Refuse(bars, used);
    } else if (policy == MissingPolicy::Drop) {
        const size_t dropped = DropRows(bars, used);
        if (dropped != 0) {
            note = std::to_string(dropped) + " row" + (dropped == 1 ? "" : "s") + " of " +
                   bars.source + " left out for missing values";
        }
    }
    for (NumericColumn& column : bars.columns) {
        if (policy == MissingPolicy::Fill && IsUsed(used, column)) {
            Fill(column);
        }
        std::replace_if(
            column.values.begin(), column.values.end(),
            [](float value) { return std::isnan(value); }, EMPTY_VALUE);
    }
    return note;
}

}  // namespace tessaryn::tool
