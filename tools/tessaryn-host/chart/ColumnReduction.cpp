// Cuts a line down to the points each pixel column shows, keeping its gaps.
#include "chart/ColumnReduction.h"

#include <algorithm>
#include <cmath>

namespace tessaryn::tool {

namespace {

// A point kept from a column, with the number of gaps seen before it: two kept points are
// joined when no gap lies between them.
struct Kept {
    size_t index;
    size_t gapsBefore;
};

// Expects points in ascending index order and holds one open column at a time; the last column
// reaches out_ only through a final Flush.
class Reducer {
  public:
    Reducer(const std::vector<float>& values, std::vector<PlotPoint>& out)
        : values_(values), out_(out) {}

    // Strict comparisons keep the earliest of equal extremes: 5, 3, 9, 9, 4 at indices 0 to 4 in
    // one column keep 0, 1, 2 and 4.
    void Add(size_t index, size_t column, size_t gapsBefore) {
        const Kept kept{index, gapsBefore};
        const float y = values_[index];
        if (!open_ || column != column_) {
            Flush();
            open_ = true;
            column_ = column;
            first_ = low_ = high_ = kept;
        } else if (y < values_[low_.index]) {
            low_ = kept;
        } else if (y > values_[high_.index]) {
            high_ = kept;
        }
        last_ = kept;
    }

    void Flush() {
        if (!open_) {
            return;
        }
        Kept kept[] = {first_, low_, high_, last_};
        // The low may come before or after the high, so sorting by index restores the line's
        // order. It also puts repeats side by side for the check below: a column of one point has
        // four equal entries and emits one.
        std::sort(std::begin(kept), std::end(kept),
                  [](const Kept& a, const Kept& b) { return a.index < b.index; });
        for (size_t k = 0; k < 4; ++k) {
            if (k > 0 && kept[k].index == kept[k - 1].index) {
                continue;
            }
            const bool joined = havePrevious_ && previousGaps_ == kept[k].gapsBefore;
            out_.push_back({static_cast<double>(kept[k].index), values_[kept[k].index], joined});
            havePrevious_ = true;
            previousGaps_ = kept[k].gapsBefore;
        }
        open_ = false;
    }

  private:
    const std::vector<float>& values_;
    std::vector<PlotPoint>& out_;
    bool open_ = false;
    size_t column_ = 0;
    Kept first_{}, low_{}, high_{}, last_{};
    // Kept across columns, so a column's first point is joined to the last point of the column
    // before unless a gap came between.
    bool havePrevious_ = false;
    size_t previousGaps_ = 0;
};

}  // namespace

std::vector<PlotPoint> ReduceToColumns(const std::vector<float>& values, double firstX,
                                       double lastX, size_t columns) {
    std::vector<PlotPoint> out;
    Reducer reducer(values, out);
    const double span = lastX > firstX ? lastX - firstX : 1.0;
    const double last = static_cast<double>(columns - 1);
    size_t gaps = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        if (!IsDrawn(values[i])) {
            ++gaps;
            continue;
        }
        // With firstX 0, lastX 9 and 3 columns, bar 4 gives 1.33 and column 1, while bar 9 gives 3
        // and is clamped to column 2. The clamp precedes the cast because a negative double has no
        // defined conversion to size_t.
        const double column =
            std::floor((static_cast<double>(i) - firstX) / span * static_cast<double>(columns));
        reducer.Add(i, static_cast<size_t>(std::clamp(column, 0.0, last)), gaps);
    }
    reducer.Flush();
    return out;
}

}  // namespace tessaryn::tool
