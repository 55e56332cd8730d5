/*
 * Evaluates formula calls on the bars of a CSV file. AddRunCommand binds the options to a shared
 * RunOptions, which the returned command reads when it is invoked. Run loads the bars, the
 * charting library if needed and the plug-in, adds the expressions to the evaluator and then runs
 * them together. Array results go to standard output as one CSV table and single numbers follow as
 * name = value lines; the same arrays feed the one chart that is written as SVG, HTML or both.
 */
#include <iostream>
#include <memory>
#include <optional>

#include "BarTable.h"
#include "CommandLine.h"
#include "Commands.h"
#include "CsvReader.h"
#include "Evaluator.h"
#include "HtmlWriter.h"
#include "NumberText.h"
#include "OutputFile.h"
#include "ResultChart.h"
#include "SvgWriter.h"
#include "TableWriter.h"

namespace tool {

namespace {

// What the command line asks of run.
struct RunOptions {
    std::string dataPath;
    std::string pluginPath;
    std::string svgPath;
    std::string htmlPath;
    std::vector<std::string> expressions;
};

int Run(const RunOptions& options) {
    const BarData bars = ReadCsv(options.dataPath);
    // Read before the first call, so that a missing library stops the run before it starts.
    const std::optional<ChartingLibrary> library =
        options.htmlPath.empty() ? std::nullopt : std::optional(ReadChartingLibrary());
    const standin::Plugin plugin(options.pluginPath);
    RequireWellFormed(plugin);
    Evaluator evaluator(plugin, bars);

    // Every expression is checked before the first call, so bad input never reaches the plug-in.
    for (const std::string& text : options.expressions) {
        evaluator.Add(text);
    }
    // Results are sorted into two lists so that the table is printed first, whatever the order of
    // the expressions.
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
        // These pointers refer to elements of arrays, which must be complete by now: a later
        // push_back could move them.
        std::vector<const NumericColumn*> columns;
        for (const NumericColumn& array : arrays) {
            columns.push_back(&array);
        }
        WriteCsv(std::cout, BarTable(bars, columns, 0, ""));
    }
    for (const std::string& line : numbers) {
        std::cout << line << '\n';
    }
    if (!options.svgPath.empty() || !options.htmlPath.empty()) {
        const Chart chart = ResultChart(bars, plugin.Library().Path(), arrays);
        if (!options.svgPath.empty()) {
            WriteFile(options.svgPath, [&](std::ostream& out) { WriteSvg(out, chart); });
        }
        // library was read above under this same condition, so it holds a value here.
        if (!options.htmlPath.empty()) {
            WriteFile(options.htmlPath,
                      [&](std::ostream& out) { WriteHtml(out, chart, *library); });
        }
    }
    return 0;
}

}  // namespace

Command AddRunCommand(CLI::App& tool) {
    CLI::App* command =
        tool.add_subcommand("run", "evaluates formula calls on the bars of a CSV file");
    // The returned lambda shares ownership, so the fields that the options write into outlive this
    // function.
    auto options = std::make_shared<RunOptions>();
    command->add_option("--data", options->dataPath, "the CSV file of bars")->required();
    AddPluginOption(*command, options->pluginPath);
    command->add_option("--svg", options->svgPath, "also draw the prices and the array results");
    command->add_option("--html", options->htmlPath,
                        "also write them as an interactive page, zoom, pan and crosshair");
    command
        ->add_option("EXPR", options->expressions,
                     "an expression of calls, columns (or BarIndex), numbers, + - * / and "
                     "parentheses, optionally named: \"m = ExampleMA(Close, 20)\", \"Close - m\"")
        ->required();
    return {command, [options] { return Run(*options); }};
}

}  // namespace tool
