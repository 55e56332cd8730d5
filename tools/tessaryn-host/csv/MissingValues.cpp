// Refuses, drops or fills the blank cells of the used columns, as the missing-value policy says.
#include "csv/MissingValues.h"

#include <algorithm>
#include <utility>

#include "csv/SettingError.h"
#include "standin/Names.h"
#include "support/Counted.h"

namespace tessaryn::tool {

namespace {

// Settles the blank cells that the reader listed in its report, touching only what the expressions
// use. ResolveMissing flags the used columns, refuses unreadable cells in them, and then lets the
// policy refuse, drop rows or fill. The flags, the bars' columns and the report's columns share
// one index, so the three must stay in the same order. Blank bars are listed by position, so they
// fit the rows only until some are dropped.
SettingText Choices() {
    const auto choice = [](MissingPolicy policy) {
        return SettingText(CsvSetting::Missing, WordOf(policy));
    };
    return "; choose what becomes of them with " + choice(MissingPolicy::Drop) +
           " (leave those rows out), " + choice(MissingPolicy::Fill) +
           " (carry the last value forward) or " + choice(MissingPolicy::Empty) +
           " (pass the host's empty marker)";
}

// Whether each column of the bars is one that formulas read.
std::vector<bool> UsedFlags(const BarData& bars, const ColumnsRead& used) {
    std::vector<bool> flags(bars.columns.size(), false);
    // The close column is matched by its position and only when some expression reaches it; the
    // other names match without regard to case, so columns that differ only in case are all
    // flagged.
    for (size_t k = 0; k < bars.columns.size(); ++k) {
        flags[k] = (!used.closeReader.empty() && bars.closeColumn == k) ||
                   std::any_of(used.names.begin(), used.names.end(), [&](const std::string& name) {
                       return standin::SameNameIgnoringCase(name, bars.columns[k].name);
                   });
    }
    return flags;
}

void Refuse(const FileBars& read, const std::vector<bool>& used) {
    size_t total = 0;
    // (line, column) of the kept missing cells: the first few of every column are kept, so the
    // first few of the file are among them.
    std::vector<std::pair<size_t, size_t>> cells;
    for (size_t k = 0; k < used.size(); ++k) {
        const ColumnCells& column = read.report.columns[k];
        if (!used[k] || column.missingCount == 0) {
            continue;
        }
        // The total counts every missing cell, though only the first few lines of each column are
        // kept to list.
        total += column.missingCount;
        for (size_t line : column.firstMissingLines) {
            cells.emplace_back(line, k);
        }
    }
    if (total == 0) {
        return;
    }
    // Pairs sort by line, then by column: (9, 0), (5, 2), (5, 0) become (5, 0), (5, 2), (9, 0),
    // the order in which a reader of the file meets them.
    std::sort(cells.begin(), cells.end());
    const std::string& source = read.bars.source;
    std::string first;
    for (size_t n = 0; n < std::min(cells.size(), ColumnCells::kLinesKept); ++n) {
        const auto [line, k] = cells[n];
        first += "\n  " + source + ":" + std::to_string(line) + ": column " +
                 std::to_string(read.report.columns[k].fileColumn) + " (" +
                 read.bars.columns[k].name + ")";
    }
    throw SettingError(source + ": " + support::Counted(total, "missing value") +
                       " in the columns the expressions read" + Choices() + "; the first:" + first);
}

// Keeps the rows without a blank cell in a used column; returns how many it left out.
size_t DropRows(FileBars& read, const std::vector<bool>& used) {
    BarData& bars = read.bars;
    const size_t count = static_cast<size_t>(bars.barCount);
    // One flag per row, so a row blank in two used columns is left out and counted once.
    std::vector<bool> keep(count, true);
    for (size_t k = 0; k < used.size(); ++k) {
        if (!used[k]) {
            continue;
        }
        for (int32_t bar : read.report.columns[k].blankBars) {
            keep[static_cast<size_t>(bar)] = false;
        }
    }
    // Rows are compacted in place. `kept` never passes `bar`, so no row is overwritten before it
    // is read: with bar 1 of four left out, bar 2 moves to 1 and bar 3 to 2, and `kept` ends at 3.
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
        if (!bars.microseconds.empty()) {
            bars.microseconds[kept] = bars.microseconds[bar];
        }
        ++kept;
    }
    for (NumericColumn& column : bars.columns) {
        // A column without values must stay empty, as resizing it would invent a value for every
        // row.
        column.values.resize(column.values.empty() ? 0 : kept);
    }
    if (!bars.times.empty()) {
        bars.times.resize(kept);
    }
    if (!bars.microseconds.empty()) {
        bars.microseconds.resize(kept);
    }
    bars.barCount = static_cast<int32_t>(kept);
    return count - kept;
}

// Carries the last earlier value forward into each blank cell; a leading one keeps the empty
// marker.
void Fill(NumericColumn& column, const std::vector<int32_t>& blankBars) {
    // Works only in ascending order, where a run fills from its front: with bars 3 and 4 blank, 3
    // takes the value of 2, then 4 takes it from 3. Blanks from bar 0 on copy its empty marker
    // along.
    for (int32_t bar : blankBars) {
        if (bar > 0) {
            column.values[static_cast<size_t>(bar)] = column.values[static_cast<size_t>(bar) - 1];
        }
    }
}

}  // namespace

const char* WordOf(MissingPolicy policy) {
    for (const MissingPolicyWord& named : kMissingPolicyWords) {
        if (named.policy == policy) {
            return named.word;
        }
    }
    return kMissingPolicyWords[0].word;
}

MissingPolicy MissingPolicyNamed(std::string_view word) {
    for (const MissingPolicyWord& named : kMissingPolicyWords) {
        if (word == named.word) {
            return named.policy;
        }
    }
    // An unknown word gets the strictest policy, and the caller cannot tell it from "error".
    return MissingPolicy::Error;
}

ResolvedBars ResolveMissing(FileBars read, MissingPolicy policy, const ColumnsRead& used) {
    if (!used.closeReader.empty() && read.bars.Close() == nullptr) {
        throw SettingError(CsvSetting::Close, std::nullopt,
                           "expression \"" + used.closeReader +
                               "\" reads the host's close prices, but " + read.bars.source +
                               " has no column named " + read.report.closeName);
    }
    ResolvedBars resolved;
    const std::vector<bool> flags = UsedFlags(read.bars, used);
    // This comes before the policy, so even Drop and Fill never pass over an unreadable cell of a
    // used column, although it is among the blank bars too.
    for (size_t k = 0; k < flags.size(); ++k) {
        if (flags[k] && !read.report.columns[k].unreadable.Empty()) {
            throw SettingError(read.report.columns[k].unreadable);
        }
    }
    // Empty needs no branch, since the blank cells already hold the marker.
    if (policy == MissingPolicy::Error) {
        Refuse(read, flags);
    } else if (policy == MissingPolicy::Drop) {
        const size_t dropped = DropRows(read, flags);
        if (dropped != 0) {
            resolved.notes.push_back(support::Counted(dropped, "row") + " of " + read.bars.source +
                                     " left out for missing values");
        }
    } else if (policy == MissingPolicy::Fill) {
        for (size_t k = 0; k < flags.size(); ++k) {
            if (flags[k]) {
                Fill(read.bars.columns[k], read.report.columns[k].blankBars);
            }
        }
    }
    resolved.bars = std::move(read.bars);
    return resolved;
}

}  // namespace tessaryn::tool
