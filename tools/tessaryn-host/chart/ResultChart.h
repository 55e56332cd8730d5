// The chart of a run's results: the prices' panel, which panel each result goes to, and the
// chart built from them.
#pragma once

#include <string>
#include <vector>

#include "bars/BarData.h"
#include "chart/Chart.h"

namespace tessaryn::tool {

// The bars' first and last labels and their count: "2025-01-02 to 2025-01-08, 5 bars".
std::string BarRange(const BarData& bars);

// Where one result is drawn: by the rule of ResultChart, on the price panel, in a lower panel
// of its own, or in the panel of another result.
struct PanelPlace {
    enum class Kind { ByRule, Price, New, With };
    // The result's name, as its legend shows it.
    std::string result;
    Kind kind = Kind::ByRule;
    // For With: the other result's name.
    std::string with;
};

// The places that placements RESULT=WHERE give. RESULT is a result's name as its legend shows it
// (an unnamed expression's own text) or its number from 1; WHERE is `price`, `new`, or another
// result, named or numbered, whose panel it shares. Throws InputError, its message opening with
// the placement it refuses ("rsi=new: ..."), for a placement that names no result, names one
// twice, or shares a panel with a result that shares another's; the caller names where the
// placement came from. A result placed with one that is not drawn (a number) is placed by rule.
std::vector<PanelPlace> PanelPlaces(const std::vector<std::string>& placements,
                                    const std::vector<std::string>& resultNames);

// A chart of the bars, titled `title` and `subtitle`, with its price panel holding the price
// column (close, else the first numeric column), for the caller to add its results to.
Chart PriceChart(const BarData& bars, std::string title, std::string subtitle);

// The chart of a run, a PriceChart titled with the data file and its range: the prices on top
// with the results that live on their scale (most of their values within the price range);
// below it every other result, in a lower panel shared with the results of a similar range. A
// result centred on zero goes below while the prices do not straddle zero. `places` overrides the
// rule for the results they name.
Chart ResultChart(const BarData& bars, const std::string& pluginPath,
                  const std::vector<NumericColumn>& results,
                  const std::vector<PanelPlace>& places = {});

}  // namespace tessaryn::tool
