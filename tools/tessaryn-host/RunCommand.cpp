#include <cmath>
#include <iostream>

#include "BarTable.h"
#include "CommandLine.h"
#include "Commands.h"
#include "CsvReader.h"
#include "Evaluator.h"
#include "InputError.h"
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

}  // namespace

int RunCommand(const std::vector<std::string>& args) {
    const CommandLine commandLine = ParseCommandLine(args, {"--data", "--plugin", "--svg"});
    const std::string dataPath = commandLine.Option("--data", "");
    if (dataPath.empty()) {
        throw UsageError("run needs --data FILE.csv");
    }
    if (commandLine.words.empty()) {
        throw UsageError("run needs at least one expression, such as \"ExampleMA(Close, 20)\"");
    }
    const BarData bars = ReadCsv(dataPath);
    const std::unique_ptr<standin::Plugin> plugin = LoadPlugin(commandLine);
    RequireWellFormed(*plugin);
    Evaluator evaluator(*plugin, bars);

    // Every expression is checked before the first call, so bad input never reaches the plug-in.
    for (const std::string& word : commandLine.words) {
        evaluator.Add(word);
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
    const std::string svgPath = commandLine.Option("--svg", "");
    if (!svgPath.empty()) {
        const Chart chart = ResultChart(bars, plugin->Library().Path(), arrays);
        WriteFile(svgPath, [&](std::ostream& out) { WriteSvg(out, chart); });
    }
    return 0;
}

}  // namespace tool
