// The chart model's series, panels and extents, and the colours and dashes series take in turn.
#include "chart/Chart.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "host/FormulaValue.h"
#include "text/XmlText.h"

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

bool IsDrawn(float value) {
    return value != EMPTY_VALUE && std::isfinite(value);
}

ChartSeries::ChartSeries(std::string name, const std::vector<float>* values,
                         std::vector<ChartPoint> points)
    : name_(std::move(name)), values_(values), points_(std::move(points)) {
    const auto widen = [&](double y) {
        extent_.low = std::min(extent_.low, y);
        extent_.high = std::max(extent_.high, y);
    };
    for (const ChartPoint& p : points_) {
        if (std::isfinite(p.y)) {
            widen(p.y);
        }
    }
    if (values_ != nullptr) {
        for (float value : *values_) {
            if (IsDrawn(value)) {
                widen(value);
            }
        }
    }
}

ChartSeries ChartSeries::Line(std::string name, const std::vector<float>& values) {
    return {std::move(name), &values, {}};
}

ChartSeries ChartSeries::Markers(std::string name, std::vector<ChartPoint> points) {
    return {std::move(name), nullptr, std::move(points)};
}

const std::vector<float>& ChartSeries::Values() const {
    static const std::vector<float> none;
    return values_ != nullptr ? *values_ : none;
}

const std::vector<int64_t>& Chart::BarTimes() const {
    static const std::vector<int64_t> none;
    return barTimes != nullptr ? *barTimes : none;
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
