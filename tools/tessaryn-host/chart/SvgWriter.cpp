// Lays out the chart's title, legend, panels and axes and writes them as SVG.
#include "chart/SvgWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "chart/AxisNumbers.h"
#include "chart/ColumnReduction.h"
#include "chart/TimeAxis.h"
#include "host/FormulaValue.h"
#include "text/XmlText.h"

namespace tessaryn::tool {

namespace {

constexpr double kWidth = 1000;
constexpr double kLeft = 80;
constexpr double kRight = 20;
// 1000 - 80 - 20 = 900 pixels. WritePath also uses it as the number of columns a line is reduced
// to, one per pixel.
constexpr double kPlotWidth = kWidth - kLeft - kRight;
constexpr double kTitleHeight = 56;
constexpr double kLegendRow = 16;
constexpr double kPriceHeight = 360;
constexpr double kLowerHeight = 160;
constexpr double kPanelGap = 20;
constexpr double kBottom = 40;
constexpr int kValueTicks = 6;
// A rough width of one character at the legend's font size, for wrapping the legend.
constexpr double kCharWidth = 6.5;
// The most characters of the title (15 pixels) and the subtitle that fit the picture's width.
constexpr size_t kTitleCharacters = 110;
constexpr size_t kSubtitleCharacters = 135;

// One decimal keeps the path data short: 123.456 becomes "123.5". Numbers streamed without this
// function take the stream's own formatting.
std::string Fixed(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

// The value range a panel's y axis spans, padded so that no line runs along the frame.
ValueExtent ValueRange(const ChartPanel& panel) {
    const ValueExtent drawn = panel.Extent();
    // A panel without any value still gets an axis, from 0 to 1.
    if (!drawn.HasValues()) {
        return {0.0, 1.0};
    }
    const double low = drawn.low;
    const double high = drawn.high;
    // Values from 100 to 200 are padded by 5, giving 95 to 205. A flat line at 50 gets 2.5 on
    // either side, and one at 0 gets 1, so the range that WritePanel divides by does not shrink to
    // zero.
    const double pad = high > low ? (high - low) * 0.05 : std::max(std::fabs(low) * 0.05, 1.0);
    return {low - pad, high + pad};
}

// One entry of a panel's legend, placed in rows above the panel.
struct LegendEntry {
    std::string label;
    SeriesLook look;
    // False for a series without values: it is named in the legend, but WritePanel writes no path
    // for it.
    bool drawn;
    double x;
    // Counted from 0 within the panel's own legend.
    int row;
};

// Meant for a single Write: the legends take their styles from a running counter, so a second call
// would go on with other colours. It keeps references to the stream and the chart, which must both
// outlive it.
class SvgChart {
  public:
    SvgChart(std::ostream& out, const Chart& chart)
        : out_(out),
          chart_(chart),
          lastBar_(chart.barCount > 1 ? static_cast<double>(chart.barCount - 1) : 1.0),
          ticks_(TimeTicks(chart.BarTimes(), chart.barCount, kPlotWidth, chart.timesOfDay,
                           chart.timeMark)) {}

    void Write() {
        // The legends are laid out before anything is written, because their row counts decide the
        // picture's height and the opening svg element has to state it.
        std::vector<std::vector<LegendEntry>> legends;
        double height = kTitleHeight + kBottom;
        for (size_t k = 0; k < chart_.panels.size(); ++k) {
            legends.push_back(Legend(chart_.panels[k]));
            // The gap is counted before each panel but the first. Two panels with one legend row
            // each give 56 + 40 + (16 + 360) + (16 + 160 + 20) = 668. The drawing loop below must
            // advance by the same amounts.
            height += Rows(legends.back()) * kLegendRow + (k == 0 ? kPriceHeight : kLowerHeight) +
                      (k == 0 ? 0 : kPanelGap);
        }
        // The visible title and subtitle are shortened to fit, while a title element inside each
        // keeps the full text, which browsers show as a tooltip. Shortening comes before escaping,
        // so that no entity is cut in half.
        out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\""
             << height << "\" viewBox=\"0 0 " << kWidth << ' ' << height
             << "\" font-family=\"sans-serif\" font-size=\"11\">\n"
             << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
             << "<text x=\"" << kLeft << "\" y=\"22\" font-size=\"15\"><title>"
             << EscapeXml(chart_.title) << "</title>"
             << EscapeXml(ShortenMiddle(chart_.title, kTitleCharacters)) << "</text>\n"
             << "<text x=\"" << kLeft << "\" y=\"40\" fill=\"#555555\"><title>"
             << EscapeXml(chart_.subtitle) << "</title>"
             << EscapeXml(ShortenMiddle(chart_.subtitle, kSubtitleCharacters)) << "</text>\n";
        double top = kTitleHeight;
        for (size_t k = 0; k < chart_.panels.size(); ++k) {
            const double panelHeight = k == 0 ? kPriceHeight : kLowerHeight;
            WriteLegend(legends[k], top);
            top += Rows(legends[k]) * kLegendRow;
            WritePanel(chart_.panels[k], legends[k], k, top, panelHeight);
            top += panelHeight + kPanelGap;
        }
        // The loop adds a gap after the last panel as well; taking it off gives that panel's lower
        // edge.
        WriteTimeLabels(top - kPanelGap);
        out_ << "</svg>\n";
    }

  private:
    // The first bar stands on the left edge and the last on the right: of 5 bars, bar 2 is at 80 +
    // 2 / 4 * 900 = 530.
    double X(double bar) const { return kLeft + bar / lastBar_ * kPlotWidth; }

    // Rows only grow along a legend, so the last entry holds the highest. An empty legend still
    // takes up one row.
    static int Rows(const std::vector<LegendEntry>& legend) {
        return legend.empty() ? 1 : legend.back().row + 1;
    }

    // Entries left to right, a new row where the next would pass the plot's right edge.
    std::vector<LegendEntry> Legend(const ChartPanel& panel) {
        std::vector<LegendEntry> legend;
        double x = kLeft;
        int row = 0;
        for (const ChartSeries& series : panel.Series()) {
            const bool drawn = series.Extent().HasValues();
            const std::string label = series.Name() + (drawn ? "" : " (no values)");
            // 14 pixels for the key and its space, then the text, then 16 before the next entry:
            // "Close" takes 14 + 5 * 6.5 + 16 = 62.5.
            const double width = 14 + kCharWidth * static_cast<double>(CharacterCount(label)) + 16;
            // The first test keeps an entry wider than the plot on the row it starts, instead of
            // leaving an empty row above it.
            if (x > kLeft && x + width > kWidth - kRight) {
                x = kLeft;
                ++row;
            }
            // Each series gets an entry and uses up a style, drawn or not. WritePanel relies on
            // this when it pairs entries with series by index.
            legend.push_back({label, SeriesStyle(colour_++), drawn, x, row});
            x += width;
        }
        return legend;
    }

    void WriteLegend(const std::vector<LegendEntry>& legend, double top) {
        for (const LegendEntry& entry : legend) {
            const double y = top + entry.row * kLegendRow;
            // A dashed series has a dashed outline for its key.
            const bool dashed = *entry.look.dashes != '\0';
            out_ << "<rect x=\"" << Fixed(entry.x) << "\" y=\"" << y + 2
                 << "\" width=\"10\" height=\"10\" fill=\""
                 << (dashed ? "white" : entry.look.colour) << "\" stroke=\"" << entry.look.colour
                 << "\"" << (dashed ? " stroke-dasharray=\"2 1\"" : "") << "/>\n"
                 << "<text x=\"" << Fixed(entry.x + 14) << "\" y=\"" << y + 11 << "\">"
                 << EscapeXml(entry.label) << "</text>\n";
        }
    }

    void WritePanel(const ChartPanel& panel, const std::vector<LegendEntry>& legend, size_t index,
                    double top, double height) {
        const ValueExtent range = ValueRange(panel);
        // SVG's y grows downwards, so the range's high end maps to the panel's top. With a range
        // of 95 to 205, a top of 72 and a height of 360, the value 150 lands at 72 + 55 / 110 *
        // 360 = 252.
        const auto y = [&](double value) {
            return top + (range.high - value) / (range.high - range.low) * height;
        };
        const AxisTicks ticks = RoundTicks(range.low, range.high, kValueTicks);
        const std::vector<std::string> labels = AxisLabels(ticks.values, ticks.step);
        for (size_t k = 0; k < ticks.values.size(); ++k) {
            const double ty = y(ticks.values[k]);
            out_ << "<line x1=\"" << kLeft << "\" y1=\"" << Fixed(ty) << "\" x2=\""
                 << kWidth - kRight << "\" y2=\"" << Fixed(ty) << "\" stroke=\"#e6e6e6\"/>\n"
                 << "<text x=\"" << kLeft - 6 << "\" y=\"" << Fixed(ty + 4)
                 << "\" text-anchor=\"end\">" << labels[k] << "</text>\n";
        }
        // SVG paints in document order, so the grid is written before the series to lie beneath
        // them.
        for (const TimeTick& tick : ticks_) {
            const std::string x = Fixed(X(static_cast<double>(tick.bar)));
            out_ << "<line x1=\"" << x << "\" y1=\"" << top << "\" x2=\"" << x << "\" y2=\""
                 << top + height << "\" stroke=\"#eeeeee\"/>\n";
        }
        // The panel's index makes the clip path's id unique in the document, since the group below
        // refers to it by that id.
        out_ << "<rect x=\"" << kLeft << "\" y=\"" << top << "\" width=\"" << kPlotWidth
             << "\" height=\"" << height << "\" fill=\"none\" stroke=\"#999999\"/>\n"
             << "<clipPath id=\"panel" << index << "\"><rect x=\"" << kLeft << "\" y=\"" << top
             << "\" width=\"" << kPlotWidth << "\" height=\"" << height << "\"/></clipPath>\n";
        // Lines stay within the frame; markers, drawn after them, may stand out over it.
        const auto writeSeries = [&](bool markers) {
            const std::vector<ChartSeries>& series = panel.Series();
            for (size_t k = 0; k < series.size(); ++k) {
                if (legend[k].drawn && series[k].IsMarkers() == markers) {
                    WritePath(series[k], legend[k].look, y);
                }
            }
        };
        out_ << "<g clip-path=\"url(#panel" << index << ")\">\n";
        writeSeries(false);
        out_ << "</g>\n";
        writeSeries(true);
    }

    template <typename Y>
    void WritePath(const ChartSeries& series, const SeriesLook& look, const Y& y) {
        const bool markers = series.IsMarkers();
        std::string d;
        if (markers) {
            for (const ChartPoint& p : series.Points()) {
                // A gap in the values simply has no marker.
                if (std::isfinite(p.y)) {
                    const double px = X(p.x);
                    const double py = y(p.y);
                    // A diamond reaching 4 pixels from its centre: left, top, right, bottom, then
                    // closed. Around (100, 50) it runs through (96, 50), (100, 46), (104, 50) and
                    // (100, 54).
                    d += "M" + Fixed(px - 4) + " " + Fixed(py) + "L" + Fixed(px) + " " +
                         Fixed(py - 4) + "L" + Fixed(px + 4) + " " + Fixed(py) + "L" + Fixed(px) +
                         " " + Fixed(py + 4) + "Z";
                }
            }
        } else {
            const size_t columns = static_cast<size_t>(kPlotWidth);
            const std::vector<PlotPoint> points =
                ReduceToColumns(series.Values(), 0, lastBar_, columns);
            for (size_t k = 0; k < points.size(); ++k) {
                // A point not joined to the one before starts a new subpath, which leaves the gap
                // in the line open.
                d += (points[k].joined ? "L" : "M") + Fixed(X(points[k].x)) + " " +
                     Fixed(y(points[k].y));
                // A point joined to neither neighbour is drawn as a dot.
                if (!points[k].joined && (k + 1 == points.size() || !points[k + 1].joined)) {
                    // A move alone paints nothing. This line of no length gets the round caps set
                    // below, which make it visible.
                    d += "h0";
                }
            }
        }
        // A line must have no fill, or SVG would paint the area between it and its closing chord.
        out_ << "<path d=\"" << d << "\" fill=\"" << (markers ? look.colour : "none")
             << "\" stroke=\"" << look.colour << "\" stroke-width=\"" << (markers ? 1 : 1.5)
             << "\"";
        if (!markers && *look.dashes != '\0') {
            out_ << " stroke-dasharray=\"" << look.dashes << "\"";
        }
        out_ << " stroke-linejoin=\"round\" stroke-linecap=\"round\"><title>"
             << EscapeXml(series.Name()) << "</title></path>\n";
    }

    // `bottom` is the lower edge of the last panel. The label width passed below is 0 because only
    // the anchor is read, and that depends on the position alone: a mark 10 pixels along the 900
    // starts its label there, one at 890 ends it there.
    void WriteTimeLabels(double bottom) {
        for (const TimeTick& tick : ticks_) {
            const double x = X(static_cast<double>(tick.bar));
            // A label at either end stays within the picture.
            const LabelExtent::Anchor at = TimeLabelExtent(x - kLeft, kPlotWidth, 0).anchor;
            const char* anchor = at == LabelExtent::Anchor::Start
                                     ? "start"
                                     : (at == LabelExtent::Anchor::End ? "end" : "middle");
            out_ << "<line x1=\"" << Fixed(x) << "\" y1=\"" << bottom << "\" x2=\"" << Fixed(x)
                 << "\" y2=\"" << bottom + 5 << "\" stroke=\"#999999\"/>\n"
                 << "<text x=\"" << Fixed(x) << "\" y=\"" << bottom + 18 << "\" text-anchor=\""
                 << anchor << "\">" << EscapeXml(tick.label) << "</text>\n";
        }
    }

    std::ostream& out_;
    const Chart& chart_;
    // The last bar's index, but at least 1, so that X can divide by it when the chart has a single
    // bar.
    double lastBar_;
    // Worked out once and shared by the grid lines of the panels and the labels below, so that
    // they line up.
    std::vector<TimeTick> ticks_;
    // The next series' colour: each series has its own across the panels.
    size_t colour_ = 0;
};

}  // namespace

void WriteSvg(std::ostream& out, const Chart& chart) {
    SvgChart(out, chart).Write();
}

}  // namespace tessaryn::tool
