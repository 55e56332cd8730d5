/*
 * Runs the plug-in's functions on generated bars and shows the results as text, a chart and a CSV
 * file. The plug-in is checked before anything is called; then each entry of its table is matched
 * to a prepared call, and the resulting columns are collected in table order. The table and the
 * chart are built from that list once it is complete. Results are found again by their heading, so
 * the text that names a column when it is made must equal the text it is looked up by.
 */
#include <iostream>
#include <iterator>
#include <optional>

#include "BarTable.h"
#include "CommandLine.h"
#include "Commands.h"
#include "DemoBars.h"
#include "Evaluator.h"
#include "NumberText.h"
#include "OutputFile.h"
#include "PluginReport.h"
#include "SvgWriter.h"
#include "TableWriter.h"
#include "host/FormulaValue.h"
#include "standin/Names.h"

namespace tool {

namespace {

// Both output paths are relative, so the files land in the current directory.
constexpr const char* kSvgPath = "demo.svg";
constexpr const char* kBarsPath = "demo-bars.csv";
constexpr int kTableBars = 10;
constexpr const char* kMovingAverage = "ExampleMA(Close, 20)";
constexpr const char* kMacd = "ExampleMACD()";
// The bars whose closes the spline passes through.
constexpr int kKnotBars[] = {0, 45, 90, 140, 190, 240, 299};
// Derived from the array, so a knot added there reaches the loop, the heading and the count passed
// to the plug-in.
constexpr int kKnotCount = static_cast<int>(std::size(kKnotBars));
// Tests only the last knot, which covers the others as long as the list stays in ascending order.
// Each knot indexes the closes, so one past the last bar would read outside the array.
static_assert(kKnotBars[kKnotCount - 1] < kDemoBarCount);

// What the demo passes to each function of the table; ruxSpline is called once per bar.
constexpr const char* kDemoCalls[] = {kMacd, kMovingAverage, "ExampleEMA(Close, 20)"};

// The spline column's heading: the knots' abscissae and ordinates, their count, and the bar.
std::string SplineText() {
    // Serves both as the column's name and as the key DemoChart looks it up by. With the 7 knots
    // above it reads ruxSpline(KnotX, KnotY, 7, bar).
    return "ruxSpline(KnotX, KnotY, " + std::to_string(kKnotCount) + ", bar)";
}

std::string Count(const std::vector<float>& values) {
    size_t present = 0;
    for (float v : values) {
        // The comparison adds 1 for a value and 0 for the empty marker.
        present += v != EMPTY_VALUE;
    }
    return std::to_string(present) + " of " + std::to_string(values.size()) + " bars with a value";
}

// The natural spline through the knots, evaluated at every bar: one ruxSpline call per bar,
// the knots in the first elements of two host arrays.
NumericColumn SplineAtEveryBar(const standin::Plugin& plugin, const FunctionEntry& entry,
                               const BarData& bars, std::vector<ChartPoint>& knots) {
    // The arrays are as long as the bars, like other host arrays, though only the first kKnotCount
    // elements hold knots; the rest keep the empty marker.
    std::vector<float> knotX(static_cast<size_t>(bars.barCount), EMPTY_VALUE);
    std::vector<float> knotY(knotX.size(), EMPTY_VALUE);
    // Relies on the bars having a close column, which DemoBars supplies; Close() gives null for
    // bars without one.
    const std::vector<float>& close = bars.Close()->values;
    for (int k = 0; k < kKnotCount; ++k) {
        knotX[k] = static_cast<float>(kKnotBars[k]);
        knotY[k] = close[static_cast<size_t>(kKnotBars[k])];
        // The chart draws its markers from the same coordinates that the function receives.
        knots.push_back({knotX[k], knotY[k]});
    }
    NumericColumn spline{SplineText(), {}};
    // Only the last argument changes from call to call: the knots stay the same and the bar is the
    // abscissa asked for.
    for (int32_t bar = 0; bar < bars.barCount; ++bar) {
        const standin::CallResult result =
            plugin.Call(entry,
                        {standin::Argument::Array(knotX), standin::Argument::Array(knotY),
                         standin::Argument::Number(static_cast<float>(kKnotCount)),
                         standin::Argument::Number(static_cast<float>(bar))},
                        bars.barCount, close.data());
        // One number is expected per call. An array result leaves this bar empty, so the column
        // keeps one value per bar.
        spline.values.push_back(result.isArray ? EMPTY_VALUE : result.record.number);
    }
    return spline;
}

// The demo's call of one table entry, or nothing when the demo has none for it.
std::optional<NumericColumn> EvaluateForDemo(const standin::Plugin& plugin,
                                             const FunctionEntry& entry, const Evaluator& evaluator,
                                             const BarData& bars, std::vector<ChartPoint>& knots) {
    // Handled apart from the prepared texts, because its result is one number per call and its
    // knot arrays are not columns of the bars.
    if (standin::SameNameIgnoringCase(entry.name, "ruxSpline")) {
        return SplineAtEveryBar(plugin, entry, bars, knots);
    }
    // The function name is parsed out of each text, so the list needs no separate names. For an
    // ExampleEMA entry the first two texts name other functions and the third is bound and called.
    for (const char* text : kDemoCalls) {
        const Expression expression = ParseExpression(text);
        if (standin::SameNameIgnoringCase(entry.name, expression.function)) {
            return NumericColumn{text, evaluator.Call(evaluator.Bind(expression)).values};
        }
    }
    return std::nullopt;
}

// Exact comparison, unlike the function names, since both sides come from the same constants. Null
// means that the plug-in's table had no such function, and the chart then leaves that line out.
const NumericColumn* Named(const std::vector<NumericColumn>& evaluated, const std::string& text) {
    for (const NumericColumn& e : evaluated) {
        if (e.name == text) {
            return &e;
        }
    }
    return nullptr;
}

// The bars' own columns, then the results.
std::vector<const NumericColumn*> Columns(const BarData& bars,
                                          const std::vector<NumericColumn>& evaluated) {
    // Holds pointers into both vectors, so neither may grow or go away while the result is in use.
    std::vector<const NumericColumn*> columns;
    for (const NumericColumn& column : bars.columns) {
        columns.push_back(&column);
    }
    for (const NumericColumn& column : evaluated) {
        columns.push_back(&column);
    }
    return columns;
}

Chart DemoChart(const BarData& bars, const std::vector<NumericColumn>& evaluated,
                const std::vector<ChartPoint>& knots) {
    Chart chart{
        "tessaryn-host demo",
        std::to_string(bars.barCount) + " synthetic daily bars (generated, not market data)",
        bars.Labels(),
        {{}}};
    // Refers into the first panel, which the chart's initializer creates empty.
    std::vector<ChartSeries>& prices = chart.panels[0].series;
    prices.push_back(LineFromBars("Close", bars.Close()->values));
    if (const NumericColumn* average = Named(evaluated, kMovingAverage)) {
        prices.push_back(LineFromBars(average->name, average->values));
    }
    if (const NumericColumn* spline = Named(evaluated, SplineText())) {
        prices.push_back(LineFromBars("natural spline, " + spline->name, spline->values));
        prices.push_back({"spline knots", ChartSeries::Style::Markers, knots});
    }
    if (const NumericColumn* macd = Named(evaluated, kMacd)) {
        // Comes last: adding a panel may move the existing ones, after which prices no longer
        // refers to the first panel's series.
        chart.panels.push_back({{LineFromBars(macd->name, macd->values)}});
    }
    return chart;
}

int RunDemo() {
    const auto plugin = std::make_unique<standin::Plugin>(DefaultPlugin());
    // Must come before the report and the evaluation, which both rely on the plug-in's records;
    // malformed ones end the command here with an exception.
    RequireWellFormed(*plugin);
    WritePluginReport(std::cout, *plugin);

    const BarData bars = DemoBars();
    std::cout << "\nSample bars: " << bars.barCount << " synthetic daily bars, " << bars.Label(0)
              << " to " << bars.Label(bars.barCount - 1)
              << ", a random walk from a fixed seed (generated by the tool, not market data).\n"
              << "\nEvaluating every function of the table:\n";
    // Keeps references to the plug-in and the bars, which both live until the end of this
    // function.
    const Evaluator evaluator(*plugin, bars);
    std::vector<NumericColumn> evaluated;
    std::vector<ChartPoint> knots;
    for (int32_t i = 0; i < plugin->TableCount(); ++i) {
        const FunctionEntry& entry = plugin->Table()[i];
        // An entry without a prepared call is reported by name and passed over, so a plug-in with
        // additional functions still completes the demo.
        if (std::optional<NumericColumn> e =
                EvaluateForDemo(*plugin, entry, evaluator, bars, knots)) {
            std::cout << "  " << e->name << ": " << Count(e->values) << "\n";
            evaluated.push_back(std::move(*e));
        } else {
            std::cout << "  " << entry.name << ": not evaluated, the demo has no call for it\n";
        }
    }
    std::cout << "\nThe last " << kTableBars << " bars:\n";
    // The results are complete by now, so the pointers that Columns takes into them stay valid.
    WriteAligned(std::cout,
                 BarTable(bars, Columns(bars, evaluated), bars.barCount - kTableBars, "empty"), 1);

    const Chart chart = DemoChart(bars, evaluated, knots);
    WriteFile(kSvgPath, [&](std::ostream& out) { WriteSvg(out, chart); });
    // Starts at bar 0 and leaves the results out: the file holds only the input bars, in a form
    // that can be read back as data.
    const Table table = BarTable(bars, Columns(bars, {}), 0, "");
    WriteFile(kBarsPath, [&](std::ostream& out) { WriteCsv(out, table); });
    std::cout << "\nWrote " << kSvgPath << ": the closes with " << kMovingAverage
              << " and the natural spline through " << kKnotCount << " closes (knots marked), "
              << kMacd << " below.\nWrote " << kBarsPath
              << ": the sample bars, for trying tessaryn-host run --data " << kBarsPath << ".\n";
    return 0;
}

}  // namespace

Command AddDemoCommand(CLI::App& tool) {
    const CLI::App* command =
        tool.add_subcommand("demo",
                            "runs every function of the built plug-in on synthetic bars; writes "
                            "demo.svg and demo-bars.csv");
    // Only registers the subcommand and pairs it with its function; nothing is loaded or evaluated
    // here.
    return {command, RunDemo};
}

}  // namespace tool
