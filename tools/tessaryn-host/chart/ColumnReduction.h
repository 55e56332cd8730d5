// A line of many points cut down to the few that each pixel column shows.
#pragma once

#include <vector>

#include "chart/Chart.h"

namespace tessaryn::tool {

// A point of a line to draw; `joined` says whether a segment leads to it from the point before.
struct PlotPoint {
    double x;
    double y;
    bool joined;
};

// A line of one value per bar (at x = 0, 1, ...), cut into `columns` equal slices of x between
// firstX and lastX (one per pixel column), each slice kept as its first, lowest, highest and
// last point in their order: at most four points a column, and every extreme that the column
// would show. Values that are not drawn (IsDrawn) are gaps: no segment crosses one. The line is
// read once, front to back, and only the kept points are stored.
std::vector<PlotPoint> ReduceToColumns(const std::vector<float>& values, double firstX,
                                       double lastX, size_t columns);

}  // namespace tessaryn::tool
