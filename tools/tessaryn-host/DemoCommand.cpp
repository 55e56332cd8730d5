#include <iostream>
#include <optional>

#include "CommandLine.h"
#include "Commands.h"
#include "DemoBars.h"
#include "Evaluator.h"
#include "InputError.h"
#include "Names.h"
#include "NumberText.h"
#include "PluginReport.h"
#include "SvgWriter.h"
#include "TableWriter.h"
#include "host/FormulaValue.h"

namespace tool {

namespace {

constexpr const char* kSvgPath = "demo.svg";
constexpr int kTableBars = 10;
constexpr const char* kMovingAverage = "ExampleMA(Close, 20)";
constexpr const char* kMacd = "ExampleMACD()";
// The bars whose closes the spline passes through.
constexpr int kKnotBars[] = {0, 45, 90, 140, 190, 240, 299};
constexpr int kKnotCount = static_cast<int>(std::size(kKnotBars));

// What the demo passes to each function of the table; ruxSpline is called once per bar.
constexpr const char* kDemoCalls[] = {kMacd, kMovingAverage, "ExampleEMA(Close, 20)"};

// The spline column's heading: the knots' abscissae and ordinates, their count, and the bar.
std::string SplineText() {
    return "ruxSpline(KnotX, KnotY, " + std::to_string(kKnotCount) + ", bar)";
}

struct Evaluated {
    std::string text;
    std::vector<float> values;
};

std::string Count(const std::vector<float>& values) {
    size_t present = 0;
    for (float v : values) {
        present += v != EMPTY_VALUE;
    }
    return std::to_string(present) + " of " + std::to_string(values.size()) + " bars with a value";
}

// The natural spline through the knots, evaluated at every bar: one ruxSpline call per bar,
// the knots in the first elements of two host arrays.
Evaluated SplineAtEveryBar(const standin::Plugin& plugin, const FunctionEntry& entry,
                           const BarData& bars, std::vector<ChartPoint>& knots) {
    std::vector<float> knotX(static_cast<size_t>(bars.barCount), EMPTY_VALUE);
    std::vector<float> knotY(knotX.size(), EMPTY_VALUE);
    const std::vector<float>& close = bars.Close()->values;
    for (int k = 0; k < kKnotCount; ++k) {
        knotX[k] = static_cast<float>(kKnotBars[k]);
        knotY[k] = close[static_cast<size_t>(kKnotBars[k])];
        knots.push_back({knotX[k], knotY[k]});
    }
    Evaluated spline{SplineText(), {}};
    for (int32_t bar = 0; bar < bars.barCount; ++bar) {
        const standin::CallResult result =
            plugin.Call(entry,
                        {standin::Argument::Array(knotX), standin::Argument::Array(knotY),
                         standin::Argument::Number(static_cast<float>(kKnotCount)),
                         standin::Argument::Number(static_cast<float>(bar))},
                        bars.barCount, close.data());
        spline.values.push_back(result.isArray ? EMPTY_VALUE : result.record.number);
    }
    return spline;
}

// The demo's call of one table entry, or nothing when the demo has none for it.
std::optional<Evaluated> EvaluateForDemo(const standin::Plugin& plugin, const FunctionEntry& entry,
                                         const Evaluator& evaluator, const BarData& bars,
                                         std::vector<ChartPoint>& knots) {
    if (standin::SameNameIgnoringCase(entry.name, "ruxSpline")) {
        return SplineAtEveryBar(plugin, entry, bars, knots);
    }
    for (const char* text : kDemoCalls) {
        const Expression expression = ParseExpression(text);
        if (standin::SameNameIgnoringCase(entry.name, expression.function)) {
            return Evaluated{text, evaluator.Call(evaluator.Bind(expression)).values};
        }
    }
    return std::nullopt;
}

const Evaluated* Named(const std::vector<Evaluated>& evaluated, const std::string& text) {
    for (const Evaluated& e : evaluated) {
        if (e.text == text) {
            return &e;
        }
    }
    return nullptr;
}

void WriteLastBars(std::ostream& out, const BarData& bars,
                   const std::vector<Evaluated>& evaluated) {
    Table table{{"Date"}, {}};
    for (const NumericColumn& column : bars.columns) {
        table.headers.push_back(column.name);
    }
    for (const Evaluated& e : evaluated) {
        table.headers.push_back(e.text);
    }
    for (int32_t bar = bars.barCount - kTableBars; bar < bars.barCount; ++bar) {
        const size_t at = static_cast<size_t>(bar);
        std::vector<std::string> row{bars.Label(bar)};
        for (const NumericColumn& column : bars.columns) {
            row.push_back(FormatValue(column.values[at], "empty"));
        }
        for (const Evaluated& e : evaluated) {
            row.push_back(FormatValue(e.values[at], "empty"));
        }
        table.rows.push_back(std::move(row));
    }
    WriteAligned(out, table, 1);
}

Chart DemoChart(const BarData& bars, const std::vector<Evaluated>& evaluated,
                const std::vector<ChartPoint>& knots) {
    Chart chart{
        "tessaryn-host demo",
        std::to_string(bars.barCount) + " synthetic daily bars (generated, not market data)",
        {},
        {{}}};
    for (int32_t bar = 0; bar < bars.barCount; ++bar) {
        chart.barLabels.push_back(bars.Label(bar));
    }
    std::vector<ChartSeries>& prices = chart.panels[0].series;
    prices.push_back(LineFromBars("Close", bars.Close()->values));
    if (const Evaluated* average = Named(evaluated, kMovingAverage)) {
        prices.push_back(LineFromBars(average->text, average->values));
    }
    if (const Evaluated* spline = Named(evaluated, SplineText())) {
        prices.push_back(LineFromBars("natural spline, " + spline->text, spline->values));
        prices.push_back({"spline knots", ChartSeries::Style::Markers, knots});
    }
    if (const Evaluated* macd = Named(evaluated, kMacd)) {
        chart.panels.push_back({{LineFromBars(macd->text, macd->values)}});
    }
    return chart;
}

}  // namespace

int DemoCommand(const std::vector<std::string>& args) {
    if (!args.empty()) {
        throw UsageError("demo takes no arguments, not " + args.front());
    }
    const std::unique_ptr<standin::Plugin> plugin = LoadPlugin(CommandLine{});
    RequireWellFormed(*plugin);
    WritePluginReport(std::cout, *plugin);

    const BarData bars = DemoBars();
    std::cout << "\nSample bars: " << bars.barCount << " synthetic daily bars, " << bars.Label(0)
              << " to " << bars.Label(bars.barCount - 1)
              << ", a random walk from a fixed seed (generated by the tool, not market data).\n"
              << "\nEvaluating every function of the table:\n";
    const Evaluator evaluator(*plugin, bars);
    std::vector<Evaluated> evaluated;
    std::vector<ChartPoint> knots;
    for (int32_t i = 0; i < plugin->TableCount(); ++i) {
        const FunctionEntry& entry = plugin->Table()[i];
        if (std::optional<Evaluated> e = EvaluateForDemo(*plugin, entry, evaluator, bars, knots)) {
            std::cout << "  " << e->text << ": " << Count(e->values) << "\n";
            evaluated.push_back(std::move(*e));
        } else {
            std::cout << "  " << entry.name << ": not evaluated, the demo has no call for it\n";
        }
    }
    std::cout << "\nThe last " << kTableBars << " bars:\n";
    WriteLastBars(std::cout, bars, evaluated);

    WriteSvgFile(kSvgPath, DemoChart(bars, evaluated, knots));
    std::cout << "\nWrote " << kSvgPath << ": the closes with " << kMovingAverage
              << " and the natural spline through " << kKnotCount << " closes (knots marked), "
              << kMacd << " below.\n";
    return 0;
}

}  // namespace tool
