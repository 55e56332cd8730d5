// Decides which panel each of a run's results goes to and builds the chart of them.
#include "chart/ResultChart.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "standin/Names.h"
#include "support/Counted.h"
#include "text/InputError.h"

namespace tessaryn::tool {

namespace {

bool StraddlesZero(const ValueExtent& extent) {
    return extent.low < 0 && extent.high > 0;
}

// What the rule reads of a result's values.
struct ValueShape {
    ValueExtent extent;
    // The share of its values within the price range, and of its values below zero.
    double insidePrices;
    double negative;
};

ValueShape ShapeOf(const ChartSeries& series, const ValueExtent& prices) {
    size_t count = 0;
    size_t inside = 0;
    size_t negative = 0;
    for (const ChartPoint& p : series.Points()) {
        if (std::isfinite(p.y)) {
            ++count;
            inside += p.y >= prices.low && p.y <= prices.high;
            negative += p.y < 0;
        }
    }
    const double n = count == 0 ? 1.0 : static_cast<double>(count);
    return {series.Extent(), static_cast<double>(inside) / n, static_cast<double>(negative) / n};
}

// A result lives on the price scale when most of its values lie within the price range,
// unless it swings around zero (a tenth of its values or more on either side) where the
// prices do not. Without prices, and without values, everything goes with them.
bool OnPriceScale(const ValueShape& shape, const ValueExtent& prices) {
    if (!prices.HasValues() || !shape.extent.HasValues()) {
        return true;
    }
    const bool centredOnZero = shape.negative >= 0.1 && shape.negative <= 0.9;
    if (centredOnZero && !StraddlesZero(prices)) {
        return false;
    }
    return shape.insidePrices >= 0.5;
}

// Two ranges are alike when their spans are within a factor of ten of each other and they
// meet once each is widened by its span on either side.
bool Alike(const ValueExtent& a, const ValueExtent& b) {
    if (!a.HasValues() || !b.HasValues()) {
        return true;
    }
    const double floor =
        std::max({std::fabs(a.low), std::fabs(a.high), std::fabs(b.low), std::fabs(b.high)}) * 1e-6;
    const double spanA = std::max(a.high - a.low, floor);
    const double spanB = std::max(b.high - b.low, floor);
    if (spanA > 10 * spanB || spanB > 10 * spanA) {
        return false;
    }
    return a.low - spanA <= b.high + spanB && b.low - spanB <= a.high + spanA;
}

// The result that WHICH or WHERE of a placement names: a name, or a number from 1.
size_t FindResult(const std::string& placement, const std::string& text,
                  const std::vector<std::string>& names) {
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        const size_t number = text.size() < 10 ? std::stoul(text) : 0;
        if (number >= 1 && number <= names.size()) {
            return number - 1;
        }
    }
    for (size_t k = 0; k < names.size(); ++k) {
        if (standin::SameNameIgnoringCase(names[k], text)) {
            return k;
        }
    }
    throw InputError(placement + ": no result is named or numbered \"" + text +
                     "\"; the results are the expressions' names, else their text, or their "
                     "numbers from 1");
}

}  // namespace

std::string BarRange(const BarData& bars) {
    const std::string count = support::Counted(bars.barCount, "bar");
    if (bars.barCount == 0 || bars.labelKind == LabelKind::BarNumber) {
        return count;
    }
    return bars.Label(0) + " to " + bars.Label(bars.barCount - 1) + ", " + count;
}

std::vector<PanelPlace> PanelPlaces(const std::vector<std::string>& placements,
                                    const std::vector<std::string>& resultNames) {
    std::vector<PanelPlace> places;
    std::vector<bool> placed(resultNames.size(), false);
    for (const std::string& placement : placements) {
        // A result's name never holds "=", which would have named it.
        const size_t equals = placement.find('=');
        if (equals == std::string::npos) {
            throw InputError(placement +
                             ": write RESULT=WHERE, WHERE being price, new or another result");
        }
        const size_t which = FindResult(placement, placement.substr(0, equals), resultNames);
        const std::string where = placement.substr(equals + 1);
        if (placed[which]) {
            throw InputError(placement + ": " + resultNames[which] + " is placed twice");
        }
        placed[which] = true;
        PanelPlace place{resultNames[which], PanelPlace::Kind::Price, ""};
        if (where == "new") {
            place.kind = PanelPlace::Kind::New;
        } else if (where != "price") {
            place.kind = PanelPlace::Kind::With;
            place.with = resultNames[FindResult(placement, where, resultNames)];
        }
        places.push_back(place);
    }
    for (const PanelPlace& place : places) {
        if (place.kind != PanelPlace::Kind::With) {
            continue;
        }
        const bool chained =
            std::any_of(places.begin(), places.end(), [&](const PanelPlace& other) {
                return other.kind == PanelPlace::Kind::With &&
                       standin::SameNameIgnoringCase(other.result, place.with);
            });
        if (chained) {
            throw InputError(place.result + "=" + place.with +
                             ": share the panel of a result that is not itself placed with "
                             "another");
        }
    }
    return places;
}

Chart PriceChart(const BarData& bars, std::string title, std::string subtitle) {
    Chart chart;
    chart.title = std::move(title);
    chart.subtitle = std::move(subtitle);
    chart.barCount = static_cast<size_t>(bars.barCount);
    chart.barTimes = bars.times;
    chart.timesOfDay =
        bars.labelKind == LabelKind::DateTime || bars.labelKind == LabelKind::DateTimeUtc;
    // Times read with offsets are labelled in UTC, and so are the chart's.
    if (bars.labelKind == LabelKind::DateTimeUtc) {
        chart.timeMark = "Z";
    }
    chart.panels.emplace_back();
    const NumericColumn* price = bars.Close();
    if (price == nullptr && !bars.columns.empty()) {
        price = &bars.columns.front();
    }
    if (price != nullptr) {
        chart.panels[0].Add(LineFromBars(price->name, price->values));
    }
    return chart;
}

Chart ResultChart(const BarData& bars, const std::string& pluginPath,
                  const std::vector<NumericColumn>& results,
                  const std::vector<PanelPlace>& places) {
    Chart chart = PriceChart(bars, bars.source + ": " + BarRange(bars),
                             "tessaryn-host run, plug-in " + pluginPath);
    // The price panel holds only the prices yet.
    const ValueExtent prices = chart.panels[0].Extent();
    const auto placeOf = [&](const std::string& name) {
        const auto found = std::find_if(places.begin(), places.end(), [&](const PanelPlace& p) {
            return standin::SameNameIgnoringCase(p.result, name);
        });
        return found == places.end() ? PanelPlace{} : *found;
    };
    // The lower panels that the rule fills, with the range of the results it put there, and the
    // panel each result went to. A result placed with another may join a ruled panel, and does
    // not widen the range that the rule matches later results against.
    std::vector<std::pair<size_t, ValueExtent>> ruled;
    std::vector<std::pair<std::string, size_t>> panelOf;
    const auto place = [&](const NumericColumn& result, PanelPlace how) {
        ChartSeries series = LineFromBars(result.name, result.values);
        const ValueShape shape = ShapeOf(series, prices);
        size_t panel = 0;
        if (how.kind == PanelPlace::Kind::With) {
            const auto other = std::find_if(panelOf.begin(), panelOf.end(), [&](const auto& p) {
                return standin::SameNameIgnoringCase(p.first, how.with);
            });
            how.kind = other == panelOf.end() ? PanelPlace::Kind::ByRule : how.kind;
            panel = other == panelOf.end() ? 0 : other->second;
        }
        if (how.kind == PanelPlace::Kind::New) {
            panel = chart.panels.size();
        } else if (how.kind == PanelPlace::Kind::ByRule && !OnPriceScale(shape, prices)) {
            auto alike = std::find_if(ruled.begin(), ruled.end(), [&](const auto& lower) {
                return Alike(lower.second, shape.extent);
            });
            if (alike == ruled.end()) {
                alike = ruled.insert(ruled.end(), {chart.panels.size(), ValueExtent{}});
            }
            alike->second = alike->second.With(shape.extent);
            panel = alike->first;
        }
        if (panel == chart.panels.size()) {
            chart.panels.emplace_back();
        }
        panelOf.emplace_back(result.name, panel);
        chart.panels[panel].Add(std::move(series));
    };
    // A result placed with another follows it, wherever that one goes.
    for (const bool following : {false, true}) {
        for (const NumericColumn& result : results) {
            const PanelPlace how = placeOf(result.name);
            if ((how.kind == PanelPlace::Kind::With) == following) {
                place(result, how);
            }
        }
    }
    return chart;
}

}  // namespace tessaryn::tool
