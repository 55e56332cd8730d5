#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessaryn::tool {

// A column of numbers, one single per bar, ready to be passed as a host array. In bars read
// from a file, a NaN stands for a missing or unreadable cell until the cells are resolved.
struct NumericColumn {
    std::string name;
    std::vector<float> values;
};

// Where a column of a file lacks values: how many cells, and the lines of the first few; and
// its first unreadable cell. Both matter only when a formula reads the column.
struct MissingCells {
    // How many lines a column keeps, and a message lists.
    static constexpr size_t kLinesKept = 3;

    // The column's number in the file, from 1.
    size_t fileColumn = 0;
    size_t count = 0;
    std::vector<size_t> firstLines;
    // Why the first cell that is neither a number nor missing is refused, with where it is;
    // empty when there is none.
    std::string unreadable;
};

// How the bars are labelled in output: by their date, their date and time, or their number.
enum class LabelKind { BarNumber, Date, DateTime };

// Price data, one row per bar: the time that labels each bar and the numeric columns that
// formulas read.
struct BarData {
    // Where the bars came from, for messages: a file name.
    std::string source;
    // The heading of the label column: the date column's name, or Bar.
    std::string labelName = "Bar";
    LabelKind labelKind = LabelKind::BarNumber;
    // Seconds since 1970-01-01 UTC, one per bar, oldest first; empty for LabelKind::BarNumber.
    std::vector<int64_t> times;
    // Whether the file ran newest first, and its rows were turned round.
    bool reversed = false;
    std::vector<NumericColumn> columns;
    // One per column, for bars read from a file.
    std::vector<MissingCells> missing;
    // The name of the column holding the close prices that the host's built-in functions read.
    std::string closeName = "Close";
    int32_t barCount = 0;

    // The numeric column of that name, matched without regard to case; null when none.
    const NumericColumn* Find(std::string_view name) const;
    // The close column; null when there is none.
    const NumericColumn* Close() const;
    // The label of one bar: its date (2025-01-02), date and time (2025-01-02 09:30:00), or
    // number from 0.
    std::string Label(int32_t bar) const;
    // Appends the label of one bar to `text`.
    void AppendLabel(std::string& text, int32_t bar) const;
    // Label of every bar, in order.
    std::vector<std::string> Labels() const;
};

}  // namespace tessaryn::tool
