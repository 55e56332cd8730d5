// The bars a run works on: their labels, times and numeric columns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaryn::tool {

// A column of numbers, one single per bar, ready to be passed as a host array: a cell without
// a value holds the host's empty marker.
struct NumericColumn {
    std::string name;
    std::vector<float> values;
};

// How the bars are labelled in output: by their number; their date (2025-01-02); their date and
// time (2025-01-02 09:30:00), as written in the file or in UTC with a Z
// (2025-01-02 08:30:00Z) when the file's times carry offsets; their month (1995-01); quarter
// (1974Q1); year (1974); or time of one day (09:30:00).
enum class LabelKind { BarNumber, Date, DateTime, DateTimeUtc, Month, Quarter, Year, TimeOfDay };

// Price data, one row per bar: the time that labels each bar and the numeric columns that
// formulas read.
struct BarData {
    // Where the bars came from, for messages: a file name.
    std::string source;
    // The heading of the label column: the date column's name, or Bar.
    std::string labelName = "Bar";
    LabelKind labelKind = LabelKind::BarNumber;
    // Seconds since 1970-01-01 UTC, one per bar, oldest first; empty for LabelKind::BarNumber.
    // A time written without an offset counts as UTC, so its label shows the clock as written.
    std::vector<int64_t> times;
    // The microseconds past each time's second, and the digits of them that the labels write
    // (3 or 6); empty and 0 when the file writes whole seconds.
    std::vector<uint32_t> microseconds;
    uint8_t fractionDigits = 0;
    std::vector<NumericColumn> columns;
    // The column holding the close prices that the host's built-in functions read; none when
    // the bars have no such column.
    std::optional<size_t> closeColumn;
    int32_t barCount = 0;

    // The numeric column of that name, matched without regard to case; null when none.
    const NumericColumn* Find(std::string_view name) const;
    // The close column; null when there is none.
    const NumericColumn* Close() const;
    // The label of one bar (see LabelKind), or its number from 0.
    std::string Label(int32_t bar) const;
    // Appends the label of one bar to `text`.
    void AppendLabel(std::string& text, int32_t bar) const;
    // Label of every bar, in order.
    std::vector<std::string> Labels() const;
};

// Writes the labels of bars one after another, keeping the text of the latest day, which the
// next bar most often shares.
class LabelWriter {
  public:
    // `bars` must outlive the writer.
    explicit LabelWriter(const BarData& bars) : bars_(bars) {}

    // Appends the label of one bar to `text`, as BarData::Label writes it.
    void Append(std::string& text, int32_t bar);

  private:
    const BarData& bars_;
    int64_t day_ = std::numeric_limits<int64_t>::min();
    // The label's part that names the day (month, quarter, year).
    std::array<char, 12> dayText_{};
    size_t daySize_ = 0;
};

}  // namespace tessaryn::tool
