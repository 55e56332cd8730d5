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

class Reducer {
  public:
    Reducer(const std::vector<ChartPoint>& points, std::vector<PlotPoint>& out)
        : points_(points), out_(out) {}

    void Add(size_t index, size_t column, size_t gapsBefore) {
        const Kept kept{index, gapsBefore};
        const double y = points_[index].y;
        if (!open_ || column != column_) {
            Flush();
            open_ = true;
            column_ = column;
            first_ = low_ = high_ = kept;
        } else if (y < points_[low_.index].y) {
            low_ = kept;
        } else if (y > points_[high_.index].y) {
            high_ = kept;
        }
        last_ = kept;
    }

    void Flush() {
        if (!open_) {
            return;
        }
        Kept kept[] = {first_, low_, high_, last_};
        std::sort(std::begin(kept), std::end(kept),
                  [](const Kept& a, const Kept& b) { return a.index < b.index; });
        for (size_t k = 0; k < 4; ++k) {
            if (k > 0 && kept[k].index == kept[k - 1].index) {
                continue;
            }
            const bool joined = havePrevious_ && previousGaps_ == kept[k].gapsBefore;
            out_.push_back({points_[kept[k].index].x, points_[kept[k].index].y, joined});
            havePrevious_ = true;
            previousGaps_ = kept[k].gapsBefore;
        }
        open_ = false;
    }

  private:
    const std::vector<ChartPoint>& points_;
    std::vector<PlotPoint>& out_;
    bool open_ = false;
    size_t column_ = 0;
    Kept first_{}, low_{}, high_{}, last_{};
    bool havePrevious_ = false;
    size_t previousGaps_ = 0;
};

}  // namespace

std::vector<PlotPoint> ReduceToColumns(const std::vector<ChartPoint>& points, double firstX,
                                       double lastX, size_t columns) {
    std::vector<PlotPoint> out;
    Reducer reducer(points, out);
    const double span = lastX > firstX ? lastX - firstX : 1.0;
    const double last = static_cast<double>(columns - 1);
    size_t gaps = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!std::isfinite(points[i].y)) {
            ++gaps;
            continue;
        }
        const double column =
            std::floor((points[i].x - firstX) / span * static_cast<double>(columns));
        reducer.Add(i, static_cast<size_t>(std::clamp(column, 0.0, last)), gaps);
    }
    reducer.Flush();
    return out;
}

}  // namespace tessaryn::tool
