#include <cmath>
#include <iostream>
#include <memory>

#include "BarTable.h"
#include "CommandLine.h"
#include "Commands.h"
#include "CsvReader.h"
#include "Evaluator.h"
#include "NumberText.h"
#include "OutputFile.h"
#include "SvgWriter.h"
#include "TableWriter.h"

namespace tool {

namespace {

// The price column (close, else the first numeric column) on top, with every result whose
// values overlap the prices; the others, oscillators like a MACD, in a lower panel.
Chart ResultChart(const BarData& bars, const std::string& pluginPath,
                  const std::vector<NumericColumn>& results) {
    Chart chart{"tessaryn-host run " + bars.source, "plug-in " + pluginPath, bars.Labels(), {{}}};
    const NumericColumn* price = bars.Close();
    if (price == nullptr && !bars.columns.empty()) {
        price = &bars.columns.front();
    }
    ValueExtent priceExtent{-INFINITY, INFINITY};
    if (price != nullptr) {
        chart.panels[0].series.push_back(LineFromBars(price->name, price->values));
        priceExtent = Extent(chart.panels[0].series[0]);
    }
    ChartPanel lower;
    for (const NumericColumn& result : results) {
        ChartSeries series = LineFromBars(result.name, result.values);
        const ValueExtent extent = Extent(series);
        const bool overlaps = extent.low <= priceExtent.high && extent.high >= priceExtent.low;
        (overlaps ? chart.panels[0] : lower).series.push_back(std::move(series));
    }
    if (!lower.series.empty()) {
        chart.panels.push_back(std::move(lower));
    }
    return chart;
}

// What the command line asks of run.
struct RunOptions {
    std::string dataPath;
    std::string pluginPath;
    std::string svgPath;
    std::vector<std::string> expressions;
};

int Run(const RunOptions& options) {
    const BarData bars = ReadCsv(options.dataPath);
    const standin::Plugin plugin(options.pluginPath);
    RequireWellFormed(plugin);
    Evaluator evaluator(plugin, bars);

    // Every expression is checked before the first call, so bad input never reaches the plug-in.
    for (const std::string& text : options.expressions) {
        evaluator.Add(text);
    }
    std::vector<NumericColumn> arrays;
    std::vector<std::string> numbers;
    for (FormulaResult& result : evaluator.Run()) {
        if (result.isArray) {
            arrays.push_back({result.name, std::move(result.values)});
        } else {
            numbers.push_back(result.name + " = " + FormatValue(result.number, "empty"));
        }
    }
    if (!arrays.empty()) {
        std::vector<const NumericColumn*> columns;
        for (const NumericColumn& array : arrays) {
            columns.push_back(&array);
        }
        WriteCsv(std::cout, BarTable(bars, columns, 0, ""));
    }
    for (const std::string& line : numbers) {
        std::cout << line << '\n';
    }
    if (!options.svgPath.empty()) {
        const Chart chart = ResultChart(bars, plugin.Library().Path(), arrays);
        WriteFile(options.svgPath, [&](std::ostream& out) { WriteSvg(out, chart); });
    }
    return 0;
}

}  // namespace

Command AddRunCommand(CLI::App& tool) {
    CLI::App* command =
        tool.add_subcommand("run", "evaluates formula calls on the bars of a CSV file");
    auto options = std::make_shared<RunOptions>();
    command->add_option("--data", options->dataPath, "the CSV file of bars")->required();
    AddPluginOption(*command, options->pluginPath);
    command->add_option("--svg", options->svgPath, "also draw the prices and the array results");
    command
        ->add_option("EXPR", options->expressions,
                     "one formula call, Name(arg, ...), of column names (or BarIndex) and "
                     "numbers, such as \"ExampleMA(Close, 20)\"")
        ->required();
    return {command, [options] { return Run(*options); }};
}

}  // namespace tool
