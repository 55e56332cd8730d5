// The chart model's series, panels and extents, and the colours and dashes series take in turn.
#include "chart/Chart.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "chart/XmlText.h"
#include "host/FormulaValue.h"

namespace tessaryn::tool {

namespace {

// Twelve colours that stay apart for readers with any common colour-vision deficiency, the
// darker and more distinct first; all read on white.
constexpr const char* kColours[] = {"#0072B2", "#E69F00", "#009E73", "#CC79A7",
                                    "#D55E00", "#56B4E9", "#332288", "#999933",
                                    "#882255", "#44AA99", "#000000", "#DDCC77"};
// Once every colour is taken, each round of them has its own dashes.
constexpr const char* kDashes[] = {"", "6 3", "2 2", "8 3 2 3"};

// The start of UTF-8 character number `count` of `text`.
size_t CharacterStart(const std::string& text, size_t count) {
    size_t at = 0;
    for (size_t seen = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && seen++ == count) {
            break;
        }
    }
    return at;
}

}  // namespace

ValueExtent ValueExtent::With(const ValueExtent& other) const {
    return {std::min(low, other.low), std::max(high, other.high)};
}

ChartSeries::ChartSeries(std::string name, Style style, std::vector<ChartPoint> points)
    : name_(std::move(name)), style_(style), points_(std::move(points)) {
    for (const ChartPoint& p : points_) {
        if (std::isfinite(p.y)) {
            extent_.low = std::min(extent_.low, p.y);
            extent_.high = std::max(extent_.high, p.y);
        }
    }
}

ChartSeries LineFromBars(const std::string& name, const std::vector<float>& values) {
    std::vector<ChartPoint> points;
    points.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const bool present = values[i] != EMPTY_VALUE && std::isfinite(values[i]);
        points.push_back({static_cast<double>(i), present ? values[i] : NAN});
    }
    return {name, ChartSeries::Style::Line, std::move(points)};
}

void ChartPanel::Add(ChartSeries series) {
    extent_ = extent_.With(series.Extent());
    series_.push_back(std::move(series));
}

SeriesLook SeriesStyle(size_t index) {
    const size_t colours = std::size(kColours);
    return {kColours[index % colours], kDashes[(index / colours) % std::size(kDashes)]};
}

std::string ShortenMiddle(const std::string& text, size_t most) {
    const size_t count = CharacterCount(text);
    if (count <= most || most < 3) {
        return text;
    }
    const size_t head = (most - 1) / 2;
    const size_t tail = most - 1 - head;
    return text.substr(0, CharacterStart(text, head)) + "\xE2\x80\xA6" +
           text.substr(CharacterStart(text, count - tail));
}

}  // namespace tessaryn::tool
