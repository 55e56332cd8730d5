/*
 * Draws a chart as an SVG document 1000 units wide: a tall first panel, lower ones beneath it, and
 * bar labels at the bottom. The SvgChart constructor fixes one horizontal scale for the whole
 * chart; Write then emits the panels from top to bottom, and each takes its own vertical scale
 * from its finite points. Colours come from a counter that runs through the series in writing
 * order. LineFromBars prepares series for this by storing a missing value as NaN, which Extent
 * ignores and WritePath turns into a gap.
 */
#include "SvgWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "host/FormulaValue.h"

namespace tool {

namespace {

constexpr double kWidth = 1000;
constexpr double kLeft = 80;
constexpr double kRight = 20;
constexpr double kTop = 60;
constexpr double kPriceHeight = 360;
constexpr double kLowerHeight = 160;
constexpr double kPanelGap = 24;
constexpr double kBottom = 40;
constexpr int kBarLabelCount = 6;
constexpr const char* kColours[] = {"#1f4e79", "#d9822b", "#2e8b57", "#b03a48",
                                    "#6a4c93", "#008b8b", "#8b6914", "#555555"};

// One pass over the source, so the ampersands it inserts are not escaped again.
std::string Escape(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

std::string Fixed(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

// Six significant digits without trailing zeros hide rounding noise: 0.30000000000000004 reads
// 0.3.
std::string Short(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

bool HasPoints(const ChartSeries& series) {
    const ValueExtent extent = Extent(series);
    return extent.low <= extent.high;
}

// The value range a panel's y axis spans, padded so that no line runs along the frame.
ValueExtent ValueRange(const ChartPanel& panel) {
    double low = INFINITY;
    double high = -INFINITY;
    for (const ChartSeries& series : panel.series) {
        const ValueExtent extent = Extent(series);
        low = std::min(low, extent.low);
        high = std::max(high, extent.high);
    }
    // No finite value in the panel: 0 to 1 still gives TickStep and the y mapping a span to divide
    // by.
    if (low > high) {
        return {0.0, 1.0};
    }
    // 100 to 200 becomes 95 to 205. A flat panel has no span, so the pad comes from the value and
    // is at least 1: 50 gives 47.5 to 52.5, 0 gives -1 to 1.
    const double pad = high > low ? (high - low) * 0.05 : std::max(std::fabs(low) * 0.05, 1.0);
    return {low - pad, high + pad};
}

// A round step that gives about six ticks over the range.
double TickStep(const ValueExtent& range) {
    // Needs high above low, or log10 has no finite result. For 95 to 205 rough is 18.3 and
    // magnitude 10; 10 falls short of rough and 20 reaches it, so the step is 20.
    const double rough = (range.high - range.low) / 6;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * magnitude >= rough) {
            return factor * magnitude;
        }
    }
    return 10 * magnitude;
}

// Writes one chart to one stream. It keeps references, so both must outlive it, and a second Write
// would carry on with the colours where the first stopped.
class SvgChart {
  public:
    SvgChart(std::ostream& out, const Chart& chart) : out_(out), chart_(chart) {
        size_t bars = chart.barLabels.size();
        for (const ChartPanel& panel : chart.panels) {
            for (const ChartSeries& series : panel.series) {
                for (const ChartPoint& p : series.points) {
                    // Points may lie beyond the labelled bars, and x = 9 needs ten of them.
                    // Clamping at 0 comes before the cast, since a negative double has no defined
                    // size_t value.
                    bars = std::max(bars, static_cast<size_t>(std::max(p.x, 0.0)) + 1);
                }
            }
        }
        // The bar at the right edge; at least 1, because X divides by it even for a single bar.
        lastBar_ = bars > 1 ? static_cast<double>(bars - 1) : 1.0;
    }

    void Write() {
        // Must add up to what the panel loop below uses: three panels take 60 + 40 + 360 + 2 *
        // (160 + 24) = 828.
        double height = kTop + kBottom;
        for (size_t k = 0; k < chart_.panels.size(); ++k) {
            height += (k == 0 ? kPriceHeight : kLowerHeight) + (k == 0 ? 0 : kPanelGap);
        }
        out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\""
             << height << "\" viewBox=\"0 0 " << kWidth << ' ' << height
             << "\" font-family=\"sans-serif\" font-size=\"11\">\n"
             << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
             << "<text x=\"" << kLeft << "\" y=\"24\" font-size=\"16\">" << Escape(chart_.title)
             << "</text>\n"
             << "<text x=\"" << kLeft << "\" y=\"42\" fill=\"#555555\">" << Escape(chart_.subtitle)
             << "</text>\n";
        double top = kTop;
        for (size_t k = 0; k < chart_.panels.size(); ++k) {
            const double panelHeight = k == 0 ? kPriceHeight : kLowerHeight;
            WritePanel(chart_.panels[k], top, panelHeight);
            top += panelHeight + kPanelGap;
        }
        // Takes back the gap added after the last panel, so the labels hang from its lower edge.
        WriteBarLabels(top - kPanelGap);
        out_ << "</svg>\n";
    }

  private:
    double X(double bar) const { return kLeft + bar / lastBar_ * (kWidth - kLeft - kRight); }

    void WritePanel(const ChartPanel& panel, double top, double height) {
        const ValueExtent range = ValueRange(panel);
        // SVG's y grows downwards, so range.high maps to top and range.low to top + height.
        const auto y = [&](double value) {
            return top + (range.high - value) / (range.high - range.low) * height;
        };
        out_ << "<rect x=\"" << kLeft << "\" y=\"" << top << "\" width=\""
             << kWidth - kLeft - kRight << "\" height=\"" << height
             << "\" fill=\"none\" stroke=\"#999999\"/>\n";
        const double step = TickStep(range);
        // Starts at the first multiple of step in the range: 95 to 205 with step 20 gives 100, 120
        // and so on to 200.
        for (double tick = std::ceil(range.low / step) * step; tick <= range.high; tick += step) {
            const std::string ty = Fixed(y(tick));
            // Repeated addition can miss zero by a tiny remainder, so a tick under a millionth of
            // a step is labelled 0.
            out_ << "<line x1=\"" << kLeft << "\" y1=\"" << ty << "\" x2=\"" << kWidth - kRight
                 << "\" y2=\"" << ty << "\" stroke=\"#e6e6e6\"/>\n"
                 << "<text x=\"" << kLeft - 6 << "\" y=\"" << Fixed(y(tick) + 4)
                 << "\" text-anchor=\"end\">" << Short(std::fabs(tick) < step / 1e6 ? 0 : tick)
                 << "</text>\n";
        }
        double legendX = kLeft + 8;
        for (const ChartSeries& series : panel.series) {
            // Series without values use up a colour too; the ninth series of the chart starts the
            // palette again.
            const char* colour = kColours[colour_++ % std::size(kColours)];
            const bool drawn = HasPoints(series);
            if (drawn) {
                WritePath(series, colour, y);
            }
            const std::string label = Escape(series.name) + (drawn ? "" : " (no values)");
            out_ << "<rect x=\"" << Fixed(legendX) << "\" y=\"" << top + 8
                 << "\" width=\"10\" height=\"10\" fill=\"" << colour << "\"/>\n"
                 << "<text x=\"" << Fixed(legendX + 14) << "\" y=\"" << top + 17 << "\">" << label
                 << "</text>\n";
            // The text width is only estimated, at 6.5 units per byte: a label of 10 bytes moves
            // the next one by 89.
            legendX += 24 + 6.5 * static_cast<double>(label.size());
        }
    }

    template <typename Y>
    void WritePath(const ChartSeries& series, const char* colour, const Y& y) {
        std::string d;
        // Tells whether the next point continues a line. A gap clears it, so 1, 2, NaN, 4 is
        // written as M, L, M.
        bool joined = false;
        for (const ChartPoint& p : series.points) {
            if (!std::isfinite(p.y)) {
                joined = false;
                continue;
            }
            const double px = X(p.x);
            const double py = y(p.y);
            if (series.style == ChartSeries::Style::Markers) {
                d += "M" + Fixed(px - 4) + " " + Fixed(py) + "L" + Fixed(px) + " " + Fixed(py - 4) +
                     "L" + Fixed(px + 4) + " " + Fixed(py) + "L" + Fixed(px) + " " + Fixed(py + 4) +
                     "Z";
            } else {
                d += (joined ? "L" : "M") + Fixed(px) + " " + Fixed(py);
                joined = true;
            }
        }
        const bool markers = series.style == ChartSeries::Style::Markers;
        out_ << "<path d=\"" << d << "\" fill=\"" << (markers ? colour : "none") << "\" stroke=\""
             << colour << "\" stroke-width=\"" << (markers ? 1 : 1.5) << "\"><title>"
             << Escape(series.name) << "</title></path>\n";
    }

    void WriteBarLabels(double bottom) {
        const size_t bars = chart_.barLabels.size();
        if (bars == 0) {
            return;
        }
        const size_t count = std::min<size_t>(kBarLabelCount, bars);
        for (size_t k = 0; k < count; ++k) {
            // Spreads the labels from the first bar to the last: 100 bars and 6 labels give 0, 19,
            // 39, 59, 79, 99. A single label is handled apart, as count - 1 would be zero.
            const size_t bar = count == 1 ? 0 : k * (bars - 1) / (count - 1);
            const std::string x = Fixed(X(static_cast<double>(bar)));
            // The outer labels are anchored inwards so that they stay within the panel's width.
            const char* anchor = k == 0 ? "start" : (k + 1 == count ? "end" : "middle");
            out_ << "<line x1=\"" << x << "\" y1=\"" << bottom << "\" x2=\"" << x << "\" y2=\""
                 << bottom + 5 << "\" stroke=\"#999999\"/>\n"
                 << "<text x=\"" << x << "\" y=\"" << bottom + 18 << "\" text-anchor=\"" << anchor
                 << "\">" << Escape(chart_.barLabels[bar]) << "</text>\n";
        }
    }

    std::ostream& out_;
    const Chart& chart_;
    double lastBar_;
    size_t colour_ = 0;
};

}  // namespace

ValueExtent Extent(const ChartSeries& series) {
    // Stays inverted, low above high, when no point is finite; HasPoints and ValueRange test for
    // that.
    ValueExtent extent{INFINITY, -INFINITY};
    for (const ChartPoint& p : series.points) {
        if (std::isfinite(p.y)) {
            extent.low = std::min(extent.low, p.y);
            extent.high = std::max(extent.high, p.y);
        }
    }
    return extent;
}

ChartSeries LineFromBars(const std::string& name, const std::vector<float>& values) {
    ChartSeries series{name, ChartSeries::Style::Line, {}};
    for (size_t i = 0; i < values.size(); ++i) {
        // A missing value still gets a point, so that x remains the bar's index.
        const bool present = values[i] != EMPTY_VALUE && std::isfinite(values[i]);
        series.points.push_back({static_cast<double>(i), present ? values[i] : NAN});
    }
    return series;
}

void WriteSvg(std::ostream& out, const Chart& chart) {
    SvgChart(out, chart).Write();
}

}  // namespace tool
