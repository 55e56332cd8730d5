// The bars read from a price file, with where its columns lack values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bars/BarData.h"
#include "csv/SettingText.h"

namespace tessaryn::tool {

// Where one column of a file lacks values: its missing cells (the count and the lines of the
// first few) and its first unreadable cell. They matter only when a formula reads the column.
struct ColumnCells {
    // How many lines a column keeps, and a message lists.
    static constexpr size_t kLinesKept = 3;

    // The column's number in the file, from 1.
    size_t fileColumn = 0;
    size_t missingCount = 0;
    std::vector<size_t> firstMissingLines;
    // Why the first cell that is neither a number nor missing is refused, with where it is;
    // empty when there is none.
    SettingText unreadable;
    // The bars, oldest first, whose cell has no value, missing or unreadable.
    std::vector<int32_t> blankBars;
};

// What the reader found beside the bars: for the run to act on, and for the user to read.
struct ReadReport {
    // One per column of the bars.
    std::vector<ColumnCells> columns;
    // Whether the file ran newest first, and its rows were turned round.
    bool turnedRound = false;
    // The name the close column was looked for by (BarData::closeColumn is where it was found).
    std::string closeName;
    // What the user should know about how the file was read: the decimal mark it was found to
    // use, a column that looks like dates but does not date the bars, rows turned round.
    std::vector<SettingText> notes;
};

// Bars as a file gave them, before their blank cells are resolved (see ResolveMissing): each
// blank cell holds the host's empty marker and is listed in the report.
struct FileBars {
    BarData bars;
    ReadReport report;
};

}  // namespace tessaryn::tool
