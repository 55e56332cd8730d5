// The chart model that the SVG and page writers draw: panels, series and their looks.
#pragma once

#include <cmath>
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

// The lowest and highest value that a series or a panel draws; low > high when it draws none.
struct ValueExtent {
    double low = INFINITY;
    double high = -INFINITY;

    bool HasValues() const { return low <= high; }
    // The extent of both.
    ValueExtent With(const ValueExtent& other) const;
};

// Whether a bar's value is drawn: the host's empty marker and non-finite values are gaps.
bool IsDrawn(float value);

// One plotted series: a line of one value per bar, broken where values are missing, or a set
// of markers. A line's values are the run's own, not a copy: at a million bars a copy per
// series would be most of the memory a chart takes. Its extent is found once, as it is made,
// for the writers and the panels' rule to read.
class ChartSeries {
  public:
    // A line through `values`, one per bar (see IsDrawn), which must outlive the series.
    static ChartSeries Line(std::string name, const std::vector<float>& values);
    // Markers at points that may stand between bars (a spline's knots); a point with a
    // non-finite y is not drawn.
    static ChartSeries Markers(std::string name, std::vector<ChartPoint> points);

    const std::string& Name() const { return name_; }
    bool IsMarkers() const { return values_ == nullptr; }
    // A line's values, one per bar; empty for markers.
    const std::vector<float>& Values() const;
    // The markers' points; empty for a line.
    const std::vector<ChartPoint>& Points() const { return points_; }
    const ValueExtent& Extent() const { return extent_; }

  private:
    ChartSeries(std::string name, const std::vector<float>* values, std::vector<ChartPoint> points);

    std::string name_;
    const std::vector<float>* values_;
    std::vector<ChartPoint> points_;
    ValueExtent extent_;
};

// A panel shares the x axis with the others and scales its y axis to the extent of its series,
// kept as they are added.
class ChartPanel {
  public:
    void Add(ChartSeries series);

    const std::vector<ChartSeries>& Series() const { return series_; }
    const ValueExtent& Extent() const { return extent_; }

  private:
    std::vector<ChartSeries> series_;
    ValueExtent extent_;
};

struct Chart {
    std::string title;
    std::string subtitle;
    // The bars that the x axis spans; every series' points lie at bars 0 to barCount - 1.
    size_t barCount = 0;
    // One time per bar, seconds since 1970-01-01 UTC, oldest first; empty when the bars have no
    // dates. With them the time axis is marked at calendar and clock boundaries, else at bar
    // numbers. The axes write each time as the UTC clock, which is the clock the bars' labels
    // show.
    // Borrowed from the bars, which must outlive the chart; null for none.
    const std::vector<int64_t>* barTimes = nullptr;
    // Whether the bars' labels carry a time of day, and the mark that follows a time in them
    // ("Z" for times read with an offset, else empty).
    bool timesOfDay = false;
    std::string timeMark;
    // Whether the labels are the clock alone: times of one day, without a date.
    bool clockOnly = false;
    // How much of the date the labels write: 2025-01-02, 1995-01, 1974Q1 or 1974.
    enum class DateLabel { Day, Month, Quarter, Year };
    DateLabel dateLabel = DateLabel::Day;
    // The first panel is the tall price panel, the rest are lower panels.
    std::vector<ChartPanel> panels;

    // The bars' times, empty when they have none.
    const std::vector<int64_t>& BarTimes() const;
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
