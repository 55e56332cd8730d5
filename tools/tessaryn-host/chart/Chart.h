#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessaryn::tool {

// A point in bar coordinates: x is a bar index (fractions lie between bars).
struct ChartPoint {
    double x;
    double y;
};

// One plotted series: a line, broken where values are missing, or a set of markers.
struct ChartSeries {
    enum class Style { Line, Markers };

    std::string name;
    Style style;
    // Each run of points is joined; a point with a non-finite y breaks the line.
    std::vector<ChartPoint> points;
};

// The lowest and highest value that a series draws; low > high when it draws none.
struct ValueExtent {
    double low;
    double high;
};
ValueExtent Extent(const ChartSeries& series);

// A series from one value per bar: the host's empty marker and non-finite values are gaps.
ChartSeries LineFromBars(const std::string& name, const std::vector<float>& values);

// A panel shares the x axis with the others and scales its y axis to its own series.
struct ChartPanel {
    std::vector<ChartSeries> series;
};

struct Chart {
    std::string title;
    std::string subtitle;
    // One label per bar, shown where the pointer is on a page.
    std::vector<std::string> barLabels;
    // One time per bar, seconds since 1970-01-01 UTC, oldest first; empty when the bars have no
    // dates. With them the time axis is marked at calendar boundaries, else at bar numbers.
    std::vector<int64_t> barTimes;
    // The first panel is the tall price panel, the rest are lower panels.
    std::vector<ChartPanel> panels;
};

// The colour of the chart's series number `index`, counted over all panels.
const char* SeriesColour(size_t index);

}  // namespace tessaryn::tool
