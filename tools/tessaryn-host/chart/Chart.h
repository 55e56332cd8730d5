// The chart model that the SVG and page writers draw: panels, series and their looks.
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
    size_t barCount = 0;
    // One time per bar, seconds since 1970-01-01 UTC, oldest first; empty when the bars have no
    // dates. With them the time axis is marked at calendar and clock boundaries, else at bar
    // numbers. The axes write each time as the UTC clock, which is the clock the bars' labels
    // show.
    std::vector<int64_t> barTimes;
    // Whether the bars' labels carry a time of day, and the mark that follows a time in them
    // ("Z" for times read with an offset, else empty).
    bool timesOfDay = false;
    std::string timeMark;
    // The first panel is the tall price panel, the rest are lower panels.
    std::vector<ChartPanel> panels;
};

// How a series is drawn: a colour of a palette that readers with any common colour-vision
// deficiency can tell apart, and past its end the same colours again with a dash pattern
// ("6 3"; empty for a solid line).
struct SeriesLook {
    const char* colour;
    const char* dashes;
};
// The look of the chart's series number `index`, counted over all panels.
SeriesLook SeriesStyle(size_t index);

// `text` of at most `most` characters: the middle of a longer one is replaced with "...",
// keeping its start and its end (a file path's folder and file name).
std::string ShortenMiddle(const std::string& text, size_t most);

}  // namespace tessaryn::tool
