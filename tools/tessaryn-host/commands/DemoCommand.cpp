/*
 * Loads the default plug-in, prints its records, evaluates fixed calls on synthetic bars, and
 * writes a chart and a CSV file. RunDemo drives the steps in order, and the records must pass
 * RequireWellFormed before the table is walked. WithKnots makes a copy of the bars with two extra
 * columns for the spline; the evaluator works on that copy, while the printed table, the chart and
 * the CSV file use the plain bars. The call texts tie the two halves together: each is parsed to
 * be evaluated, and the same text finds its result again for the chart.
 */
#include <iostream>
#include <iterator>

#include "chart/ResultChart.h"
#include "chart/SvgWriter.h"
#include "commands/CommandLine.h"
#include "commands/Commands.h"
#include "commands/PluginReport.h"
#include "demo/DemoBars.h"
#include "formula/Evaluator.h"
#include "host/FormulaValue.h"
#include "output/BarTable.h"
#include "output/OutputFile.h"
#include "output/TableWriter.h"
#include "standin/Names.h"
#include "support/Counted.h"
#include "text/MessageText.h"
#include "text/NumberText.h"

namespace tessaryn::tool {

namespace {

constexpr const char* kSvgPath = "demo.svg";
constexpr const char* kBarsPath = "demo-bars.csv";
constexpr int kTableBars = 10;
// This text and the next are parsed as expressions, used as keys by Named and printed in the
// closing message, so a call must be spelled through its constant to be found.
constexpr const char* kMovingAverage = "ExampleMA(Close, 20)";
constexpr const char* kMacd = "ExampleMACD()";
// The bars whose closes the spline passes through.
constexpr int kKnotBars[] = {0, 45, 90, 140, 190, 240, 299};
constexpr int kKnotCount = static_cast<int>(std::size(kKnotBars));
// WithKnots reads the close at every knot's bar. The list ascends, so testing the last knot, 299,
// covers them all.
static_assert(kKnotBars[kKnotCount - 1] < kDemoBarCount);

// The natural spline through the knots, evaluated at every bar: one ruxSpline call per bar,
// the knots in the first elements of two host arrays.
constexpr const char* kSpline = "ruxSpline(KnotX, KnotY, 7, BarIndex)";
// The 7 inside the expression text cannot follow kKnotCount by itself; adding a knot stops the
// build here until the text is changed too.
static_assert(kKnotCount == 7);

// What the demo evaluates for each function of the table.
constexpr const char* kDemoCalls[] = {kMacd, kMovingAverage, "ExampleEMA(Close, 20)", kSpline};

std::string Count(const std::vector<float>& values) {
    size_t present = 0;
    for (float v : values) {
        // The comparison adds 0 or 1, so a column of three bars whose first is empty counts 2 of
        // 3.
        present += v != EMPTY_VALUE;
    }
    return std::to_string(present) + " of " + support::Counted(values.size(), "bar") +
           " with a value";
}

// The bars with two more columns, KnotX and KnotY: the knots' bars and closes in their first
// elements, empty after them.
BarData WithKnots(const BarData& bars, std::vector<ChartPoint>& knots) {
    // Working on a copy keeps the knot columns out of the table and the CSV file, which are made
    // from the original bars.
    BarData withKnots = bars;
    NumericColumn knotX{"KnotX",
                        std::vector<float>(static_cast<size_t>(bars.barCount), EMPTY_VALUE)};
    // Copied before any knot is filled in, so KnotY starts with the same length and all empty.
    NumericColumn knotY{"KnotY", knotX.values};
    const std::vector<float>& close = bars.Close()->values;
    for (int k = 0; k < kKnotCount; ++k) {
        // The index is the knot's number, not its bar: for k = 1, KnotX[1] is 45 and KnotY[1] is
        // the close of bar 45. The same pair goes to `knots` for the chart's markers.
        knotX.values[k] = static_cast<float>(kKnotBars[k]);
        knotY.values[k] = close[static_cast<size_t>(kKnotBars[k])];
        knots.push_back({knotX.values[k], knotY.values[k]});
    }
    withKnots.columns.push_back(std::move(knotX));
    withKnots.columns.push_back(std::move(knotY));
    return withKnots;
}

// The demo's call of one table entry, or null when the demo has none for it.
const char* DemoCall(const FunctionEntry& entry) {
    for (const char* text : kDemoCalls) {
        // The function's name is taken from the parsed call, so "ExampleMA(Close, 20)" matches an
        // entry named ExampleMA in any case. The first match wins.
        if (standin::SameNameIgnoringCase(entry.name, ParseExpression(text).root.name)) {
            return text;
        }
    }
    return nullptr;
}

// The pointer leads into `evaluated` and holds only while that vector is unchanged. Null means the
// call was not evaluated, which happens when the table has no entry for it.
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
    // Only pointers are gathered, so `bars` and `evaluated` must outlive the list.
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
    Chart chart;
    chart.title = "tessaryn-host demo: " + BarRange(bars);
    chart.subtitle = "synthetic daily bars, a random walk (generated, not market data)";
    chart.barCount = static_cast<size_t>(bars.barCount);
    chart.barTimes = bars.times;
    chart.panels.emplace_back();
    std::vector<ChartSeries>& prices = chart.panels[0].series;
    prices.push_back(LineFromBars("Close", bars.Close()->values));
    // Each result is optional: a plug-in lacking a function gives a chart without its line.
    if (const NumericColumn* average = Named(evaluated, kMovingAverage)) {
        prices.push_back(LineFromBars(average->name, average->values));
    }
    if (const NumericColumn* spline = Named(evaluated, kSpline)) {
        prices.push_back(LineFromBars("natural spline, " + spline->name, spline->values));
        prices.push_back({"spline knots", ChartSeries::Style::Markers, knots});
    }
    if (const NumericColumn* macd = Named(evaluated, kMacd)) {
        // Adding a panel may move the panels in memory and leave `prices` dangling, so this comes
        // after the last use of it.
        chart.panels.push_back({{LineFromBars(macd->name, macd->values)}});
    }
    return chart;
}

int RunDemo() {
    const auto plugin = std::make_unique<standin::Plugin>(DefaultPlugin());
    RequireWellFormed(*plugin);
    WritePluginReport(std::cout, plugin->Library().Path(), plugin->Records());

    const BarData bars = DemoBars();
    std::cout << "\nSample bars: " << bars.barCount << " synthetic daily bars, " << bars.Label(0)
              << " to " << bars.Label(bars.barCount - 1)
              << ", a random walk from a fixed seed (generated by the tool, not market data).\n"
              << "\nEvaluating every function of the table:\n";
    std::vector<ChartPoint> knots;
    const BarData withKnots = WithKnots(bars, knots);
    // The evaluator needs the copy, since kSpline names KnotX and KnotY. The plug-in is declared
    // earlier and so is destroyed later than the evaluator that refers to it.
    Evaluator evaluator(*plugin, withKnots);
    for (int32_t i = 0; i < plugin->TableCount(); ++i) {
        const FunctionEntry& entry = plugin->Table()[i];
        // Calls are added in table order. An entry without a demo call is reported and skipped,
        // and does not change the exit status.
        if (const char* text = DemoCall(entry)) {
            evaluator.Add(ParseExpression(text));
        } else {
            std::cout << "  " << Printable(entry.name, LineBreaks::Escaped)
                      << ": not evaluated, the demo has no call for it\n";
        }
    }
    std::vector<NumericColumn> evaluated;
    for (FormulaResult& result : evaluator.Run()) {
        std::cout << "  " << result.name << ": " << Count(result.values) << "\n";
        // The values are moved out, so they must be counted in the line before.
        evaluated.push_back({result.name, std::move(result.values)});
    }
    std::cout << "\nThe last " << kTableBars << " bars:\n";
    WriteAligned(std::cout,
                 BarTable(bars, Columns(bars, evaluated), bars.barCount - kTableBars, "empty"), 1);

    // Needs the finished results and the knots that WithKnots filled in.
    const Chart chart = DemoChart(bars, evaluated, knots);
    WriteFile(kSvgPath, [&](std::ostream& out) { WriteSvg(out, chart); });
    // An empty result list leaves just the bars' own columns, so the file can serve as input to
    // run.
    WriteFile(kBarsPath, [&](std::ostream& out) { WriteBarsCsv(out, bars, Columns(bars, {})); });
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
    // The command takes no options, so the action is the plain function, with no shared options to
    // keep alive as the other commands have.
    return {command, RunDemo};
}

}  // namespace tessaryn::tool
