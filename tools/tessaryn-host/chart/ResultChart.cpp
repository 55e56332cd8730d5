// Decides which panel each of a run's results goes to and builds the chart of them.
#include "chart/ResultChart.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "standin/Names.h"
#include "support/AsciiText.h"
#include "support/Counted.h"
#include "text/InputError.h"

namespace tessaryn::tool {

namespace {

// What the rule reads of a series' values.
struct ValueShape {
    ValueExtent extent;
    // The share of its values within the price range.
    double insidePrices = 0;
    // Whether a tenth of its values or more lie on either side of zero.
    bool bothSides = false;

    double Span() const { return extent.high - extent.low; }
};

// Makes one pass over the drawn values. A zero counts as neither negative nor positive: of 20
// values, 2 below zero and 18 above give shares of 0.1 and 0.9, which sets bothSides, while 1
// below gives 0.05 and does not.
ValueShape ShapeOf(const std::vector<float>& values, const ValueExtent& prices) {
    ValueShape shape;
    size_t count = 0;
    size_t inside = 0;
    size_t negative = 0;
    size_t positive = 0;
    for (float value : values) {
        if (IsDrawn(value)) {
            ++count;
            inside += value >= prices.low && value <= prices.high;
            negative += value < 0;
            positive += value > 0;
            shape.extent = shape.extent.With({value, value});
        }
    }
    // With nothing drawn, dividing by 1 makes the shares 0 instead of 0/0.
    const double n = count == 0 ? 1.0 : static_cast<double>(count);
    shape.insidePrices = static_cast<double>(inside) / n;
    shape.bothSides =
        static_cast<double>(negative) / n >= 0.1 && static_cast<double>(positive) / n >= 0.1;
    return shape;
}

// The tests run in order of precedence: a result without drawn values goes to the price panel
// whatever it reads, and one with its own quantity leaves it even if its numbers happen to fall
// among the prices.
bool OnPriceScale(const ValueShape& shape, const ValueShape& prices, bool ownQuantity) {
    if (!prices.extent.HasValues() || !shape.extent.HasValues()) {
        return true;
    }
    if (ownQuantity) {
        return false;
    }
    // A result that swings around zero stays only if the prices do too and it would not look flat
    // beside them: with prices from -50 to 50, a span of 4 is below 100 / 4 and goes to a lower
    // panel.
    if (shape.bothSides && !(prices.bothSides && shape.Span() >= prices.Span() / 4)) {
        return false;
    }
    return shape.insidePrices >= 0.5;
}

// The lower panel that the rule fills: the extents of the results it put there.
struct RuledPanel {
    size_t panel;
    std::vector<ValueExtent> extents;
};

// Whether a result of `extent` may join a panel: each of its results and the new one would
// span a third of the panel's range or more. Spans count from a millionth of the largest value,
// so that results of one constant value share a panel.
bool Fits(const RuledPanel& ruled, const ValueExtent& extent) {
    // Extents 0 to 30 and 20 to 60 share a range of 60, so each needs a span of 20, and 30 and 40
    // both pass. Adding 0 to 15 fails. Existing members are tested again because a newcomer can
    // widen the range until they look flat.
    ValueExtent all = extent;
    double largest = std::max(std::fabs(extent.low), std::fabs(extent.high));
    for (const ValueExtent& member : ruled.extents) {
        all = all.With(member);
        largest = std::max({largest, std::fabs(member.low), std::fabs(member.high)});
    }
    // Two constants of 100 have a joint range of 0 but a floor of 0.0001, so both pass. Constants
    // 1 and 2 need a third of 1 and have only 0.000002, so they stay apart.
    const double floor = largest * 1e-6;
    const double least = std::max(all.high - all.low, floor) / 3;
    const auto spans = [&](const ValueExtent& e) {
        return std::max(e.high - e.low, floor) >= least;
    };
    return spans(extent) && std::all_of(ruled.extents.begin(), ruled.extents.end(), spans);
}

bool IsPriceName(const std::string& name) {
    // A prefix before a dot names the instrument (AAPL.Open); case, blanks and marks aside.
    const size_t dot = name.rfind('.');
    // The whole remainder must match, not a part of it: "AAPL.Adj Close" becomes "adjclose" and is
    // a price, while "Highest" is not.
    std::string plain;
    for (char c : name.substr(dot == std::string::npos ? 0 : dot + 1)) {
        if (support::IsAsciiAlphanumeric(c)) {
            plain += support::AsciiLower(c);
        }
    }
    for (const char* price :
         {"open", "high", "low", "close", "adjclose", "adjustedclose", "adjusted"}) {
        if (plain == price) {
            return true;
        }
    }
    return false;
}

// What the names a result reads come from.
enum class Source { None, Prices, Other };

// The result that `text` names: a name, or a number from 1.
std::optional<size_t> NamedResult(const std::string& text, const std::vector<std::string>& names) {
    // Numbers are tried before names, so a result whose name is "2" is reached by that name only
    // when there are fewer than two results. A number out of range still falls through to the name
    // search.
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        // At most nine digits reach stoul, which keeps it from throwing on overflow; longer text
        // counts as 0 and matches no number.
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
    return std::nullopt;
}

// The result that WHICH of a placement names.
size_t FindResult(const std::string& placement, const std::string& text,
                  const std::vector<std::string>& names) {
    // The test asks whether an index was found, so index 0, the first result, counts as found.
    if (const std::optional<size_t> found = NamedResult(text, names)) {
        return *found;
    }
    throw InputError(placement + ": no result is named or numbered \"" + text +
                     "\"; the results are the expressions' names, else their text, or their "
                     "numbers from 1");
}

// The result that WHERE of a placement names, when it is not price or new.
size_t FindPlace(const std::string& placement, const std::string& where,
                 const std::vector<std::string>& names) {
    if (const std::optional<size_t> found = NamedResult(where, names)) {
        return *found;
    }
    throw InputError(placement + ": no place \"" + where +
                     "\"; the places are price (the price panel), new (a new lower panel), or "
                     "another result, by its name or its number from 1 to " +
                     std::to_string(names.size()));
}

}  // namespace

std::string BarRange(const BarData& bars) {
    const std::string count = support::Counted(bars.barCount, "bar");
    // The early return also protects the labels below, which need a first and a last bar.
    if (bars.barCount == 0 || bars.labelKind == LabelKind::BarNumber) {
        return count;
    }
    return bars.Label(0) + " to " + bars.Label(bars.barCount - 1) + ", " + count;
}

// Works in two passes: the first resolves each placement to a result and a place, the second looks
// for chains, so the order in which placements are given does not matter to that check.
std::vector<PanelPlace> PanelPlaces(const std::vector<std::string>& placements,
                                    const std::vector<std::string>& resultNames) {
    std::vector<PanelPlace> places;
    // Tracked by index rather than by the text given, so naming a result once by number and once
    // by name is still caught as a repeat.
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
        // These two words are matched exactly and before any result, so a result that is itself
        // named "new" or "price" can be shared with only by its number or in another letter case.
        if (where == "new") {
            place.kind = PanelPlace::Kind::New;
        } else if (where != "price") {
            place.kind = PanelPlace::Kind::With;
            // A number is turned into the name here because PanelsOf looks the result up by name
            // in its own list, where the positions may differ.
            place.with = resultNames[FindPlace(placement, where, resultNames)];
        }
        places.push_back(place);
    }
    for (const PanelPlace& place : places) {
        if (place.kind != PanelPlace::Kind::With) {
            continue;
        }
        // Given "a=b" and "b=c", the first is refused because b is itself placed with another.
        // "a=a" is refused by the same test, as it finds itself. This lets PanelsOf settle all
        // followers in one pass after the others.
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
    // The chart points at the bars' own times, so the bars must outlive it.
    chart.barTimes = &bars.times;
    chart.clockOnly = bars.labelKind == LabelKind::TimeOfDay;
    chart.dateLabel = bars.labelKind == LabelKind::Month     ? Chart::DateLabel::Month
                      : bars.labelKind == LabelKind::Quarter ? Chart::DateLabel::Quarter
                      : bars.labelKind == LabelKind::Year    ? Chart::DateLabel::Year
                                                             : Chart::DateLabel::Day;
    chart.timesOfDay = chart.clockOnly || bars.labelKind == LabelKind::DateTime ||
                       bars.labelKind == LabelKind::DateTimeUtc;
    // Times read with offsets are labelled in UTC, and so are the chart's.
    if (bars.labelKind == LabelKind::DateTimeUtc) {
        chart.timeMark = "Z";
    }
    // Panel 0 is created even when there is no column to draw, because callers add to it and
    // PanelsOf uses 0 for the price panel.
    chart.panels.emplace_back();
    const NumericColumn* price = bars.Close();
    // Without a close, the first column takes its place as the line that sets the price scale.
    if (price == nullptr && !bars.columns.empty()) {
        price = &bars.columns.front();
    }
    if (price != nullptr) {
        chart.panels[0].Add(ChartSeries::Line(price->name, price->values));
    }
    return chart;
}

// Returns one panel index per result, in the order of results. With prices from 90 to 110, an
// average from 95 to 105 gets 0; a result from -2 to 2, often on both sides of zero, gets 1;
// another such result from -1.5 to 1.5 joins it, its span of 3 exceeding 4 / 3; and one of its own
// quantity, from 1000000 to 3000000, gets 2.
std::vector<size_t> PanelsOf(const std::vector<float>* prices,
                             const std::vector<RuledResult>& results,
                             const std::vector<PanelPlace>& places) {
    static const std::vector<float> none;
    // The prices' own insidePrices has no meaning with this empty range, and OnPriceScale does not
    // read it.
    const ValueShape priceShape = ShapeOf(prices != nullptr ? *prices : none, {});
    const auto placeOf = [&](const std::string& name) {
        const auto found = std::find_if(places.begin(), places.end(), [&](const PanelPlace& p) {
            return standin::SameNameIgnoringCase(p.result, name);
        });
        return found == places.end() ? PanelPlace{} : *found;
    };
    std::vector<size_t> panels(results.size(), 0);
    std::vector<bool> done(results.size(), false);
    // Holds only panels that the rule opened. Panels asked for as new are left out, so the rule
    // adds nothing to them, and followers do not add their extents here.
    std::vector<RuledPanel> ruled;
    size_t panelCount = 1;
    const auto place = [&](size_t index, PanelPlace how) {
        const RuledResult& result = results[index];
        if (how.kind == PanelPlace::Kind::With) {
            for (size_t k = 0; k < results.size(); ++k) {
                // The done check matters because an unplaced result still has the initial 0, which
                // would read as the price panel.
                if (done[k] && standin::SameNameIgnoringCase(results[k].name, how.with)) {
                    panels[index] = panels[k];
                    return;
                }
            }
            // The other result is not drawn (a number): the rule places this one.
            how.kind = PanelPlace::Kind::ByRule;
        }
        if (how.kind == PanelPlace::Kind::New) {
            panels[index] = panelCount++;
            return;
        }
        if (how.kind == PanelPlace::Kind::Price) {
            return;
        }
        const ValueShape shape = ShapeOf(*result.values, priceShape.extent);
        if (OnPriceScale(shape, priceShape, result.ownQuantity)) {
            return;
        }
        // The extent has values here, since OnPriceScale has already kept results without any on
        // the price panel. The first panel that fits is taken, so the order of the results can
        // change the grouping.
        auto fits = std::find_if(ruled.begin(), ruled.end(), [&](const RuledPanel& lower) {
            return Fits(lower, shape.extent);
        });
        if (fits == ruled.end()) {
            // The iterator is taken anew from insert, as growing the vector may invalidate the old
            // one.
            fits = ruled.insert(ruled.end(), {panelCount++, {}});
        }
        fits->extents.push_back(shape.extent);
        panels[index] = fits->panel;
    };
    // A result placed with another follows it, wherever that one goes.
    for (const bool following : {false, true}) {
        for (size_t k = 0; k < results.size(); ++k) {
            const PanelPlace how = placeOf(results[k].name);
            // The first pass places all that do not follow another, the second the followers. With
            // "a=b" and a listed before b, b thus has its panel by the time a looks for it.
            if ((how.kind == PanelPlace::Kind::With) == following) {
                place(k, how);
                done[k] = true;
            }
        }
    }
    return panels;
}

// Source "prices" with filters "x" and "y" begins "prices, x, y: ", followed by the bar range.
std::string ResultTitle(const BarData& bars, const std::vector<std::string>& where) {
    std::string title = bars.source;
    for (const std::string& filter : where) {
        title += ", " + filter;
    }
    return title + ": " + BarRange(bars);
}

Chart ResultChart(const BarData& bars, const std::string& pluginPath,
                  const std::vector<std::string>& where, const std::vector<ChartResult>& results,
                  const std::vector<PanelPlace>& places) {
    Chart chart =
        PriceChart(bars, ResultTitle(bars, where), "tessaryn-host run, plug-in " + pluginPath);
    const NumericColumn* close = bars.Close();
    // Each result's source, from what it reads; an earlier result's name stands for its own.
    std::vector<Source> sources;
    // Grows in step with sources, so a position found here indexes both. At each turn it holds
    // only the results before the current one.
    std::vector<RuledResult> ruled;
    for (const ChartResult& result : results) {
        // A result that reads the close without naming a column counts as reading prices.
        bool prices = !result.reads.closeReader.empty();
        bool other = false;
        for (const std::string& name : result.reads.names) {
            const auto earlier = std::find_if(ruled.begin(), ruled.end(), [&](const auto& r) {
                return standin::SameNameIgnoringCase(r.name, name);
            });
            const NumericColumn* column = bars.Find(name);
            // An earlier result hides a bar column of the same name. A name that matches neither
            // is ignored and leaves the source as it was.
            if (earlier != ruled.end()) {
                const Source source = sources[static_cast<size_t>(earlier - ruled.begin())];
                prices = prices || source == Source::Prices;
                other = other || source == Source::Other;
            } else if (column != nullptr) {
                // The close column is a price whatever it is called; other columns are judged by
                // name.
                const bool price = column == close || IsPriceName(column->name);
                prices = prices || price;
                other = other || !price;
            }
        }
        // Prices win over other columns: a result that reads both close and volume is still tested
        // against the price scale, and only one that reads other columns alone is marked as its
        // own quantity.
        sources.push_back(prices ? Source::Prices : (other ? Source::Other : Source::None));
        ruled.push_back(
            {result.column->name, &result.column->values, sources.back() == Source::Other});
    }
    // Read before the loop below, which may move the panels and adds series to them.
    const std::vector<ChartSeries>& priceSeries = chart.panels[0].Series();
    const std::vector<size_t> panels =
        PanelsOf(priceSeries.empty() ? nullptr : &priceSeries[0].Values(), ruled, places);
    for (size_t k = 0; k < results.size(); ++k) {
        // Indices need not appear in order: if result 0 follows result 2, and results 1 and 2 are
        // new, the indices are 2, 1, 2. The first turn then makes panels 1 and 2, and panel 1 is
        // filled on the next.
        if (panels[k] >= chart.panels.size()) {
            chart.panels.resize(panels[k] + 1);
        }
        chart.panels[panels[k]].Add(
            ChartSeries::Line(results[k].column->name, results[k].column->values));
    }
    return chart;
}

}  // namespace tessaryn::tool
