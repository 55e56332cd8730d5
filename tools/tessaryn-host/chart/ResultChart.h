// The chart of a run's results: the prices' panel, which panel each result goes to, and the
// chart built from them.
#pragma once

#include <string>
#include <vector>

#include "bars/BarData.h"
#include "bars/ColumnsRead.h"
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

// A result of a run as the chart takes it: its values, which must outlive the chart, and the
// names its expression reads.
struct ChartResult {
    const NumericColumn* column;
    ColumnsRead reads;
};

// What the panels' rule reads of one result.
struct RuledResult {
    // As its legend shows it, matched by the placements.
    std::string name;
    // One per bar; the host's empty marker and non-finite values are gaps.
    const std::vector<float>* values;
    // A quantity of its own, not the prices': read from the file's columns, none of them a
    // price column (volume, precipitation, an average of either).
    bool ownQuantity = false;
};

// The panel of each result, 0 for the price panel and the lower panels numbered from 1 in the
// order of their first result. By the rule, a result goes with the prices when it is of their
// kind and on their scale: not a quantity of its own, half or more of its values within their
// range, and not an oscillator, a difference or a percentage, i.e. a result on both sides of
// zero (a tenth of its values or more on either side) goes below unless the prices are on both
// sides too and it spans a quarter of their range or more. Every other result goes below, into
// the first lower panel whose every result and itself each span a third or more of the range
// they span together (so that none is flattened to a line), else into a new one. A result
// without values, or prices without them, leaves a result with the prices. `places` override
// the rule for the results they name; one placed with another follows it wherever it goes, and
// leaves the ranges the rule compares as they were.
std::vector<size_t> PanelsOf(const std::vector<float>* prices,
                             const std::vector<RuledResult>& results,
                             const std::vector<PanelPlace>& places = {});

// A chart of the bars, titled `title` and `subtitle`, with its price panel holding the price
// column (close, else the first numeric column), for the caller to add its results to. The
// chart borrows the bars' times and values: `bars` must outlive it.
Chart PriceChart(const BarData& bars, std::string title, std::string subtitle);

// The title of a run's chart: the data file, the rows it keeps (`where` as given,
// "symbol=AAPL") and its range.
std::string ResultTitle(const BarData& bars, const std::vector<std::string>& where);

// The chart of a run, a PriceChart titled by ResultTitle, each result in the panel PanelsOf
// gives it. A result is a quantity of its own when the columns its expression reads (earlier
// results standing for what they read) include one of the file's but none of the prices' (the
// close, and columns named Open, High, Low, Close, Adj Close or Adjusted, also after a prefix
// and a dot: AAPL.Open), and it does not reach the close through the host.
Chart ResultChart(const BarData& bars, const std::string& pluginPath,
                  const std::vector<std::string>& where, const std::vector<ChartResult>& results,
                  const std::vector<PanelPlace>& places = {});

}  // namespace tessaryn::tool
