// The run command: reads a price file, evaluates the expressions and writes the results.
#include <iostream>
#include <memory>

#include "chart/HtmlWriter.h"
#include "chart/ResultChart.h"
#include "chart/SvgWriter.h"
#include "commands/CommandLine.h"
#include "commands/Commands.h"
#include "crash/CrashHandlerWatch.h"
#include "crash/PluginEnding.h"
#include "crash/StopSignals.h"
#include "csv/CellNumber.h"
#include "csv/CsvReader.h"
#include "csv/MissingValues.h"
#include "csv/SettingError.h"
#include "formula/Evaluator.h"
#include "formula/Expression.h"
#include "formula/FormulaColumns.h"
#include "output/BarTable.h"
#include "output/OutputFile.h"
#include "output/StandardStreams.h"
#include "text/InputError.h"
#include "text/MessageText.h"
#include "text/NumberText.h"

namespace tessaryn::tool {

namespace {

// More expressions than a command line can hold.
constexpr int kMostExpressions = 1 << 20;

// What the command line asks of run.
struct RunOptions {
    CsvSource data;
    // As written: one of , ; tab |, or empty.
    std::string delimiter;
    // As written: , or ., or empty.
    std::string decimal;
    // As written: COLUMN=VALUE.
    std::vector<std::string> where;
    std::string pluginPath;
    std::string svgPath;
    std::string htmlPath;
    std::string numbersPath;
    std::string missing = WordOf(MissingPolicy::Error);
    bool noHeader = false;
    std::vector<std::string> expressions;
    // --panel RESULT=WHERE, as written.
    std::vector<std::string> panels;
};

std::vector<std::string> MissingPolicyWords() {
    std::vector<std::string> words;
    for (const MissingPolicyWord& named : kMissingPolicyWords) {
        words.emplace_back(named.word);
    }
    return words;
}

// The file to read as the options describe it.
CsvSource Source(const RunOptions& options) {
    CsvSource source = options.data;
    if (!options.delimiter.empty()) {
        source.delimiter = options.delimiter == "tab" ? '\t' : options.delimiter[0];
    }
    if (!options.decimal.empty()) {
        source.decimal = options.decimal == "," ? DecimalMark::Comma : DecimalMark::Point;
    }
    source.header = !options.noHeader;
    for (const std::string& filter : options.where) {
        const size_t equals = filter.find('=');
        source.where.push_back({filter.substr(0, equals), filter.substr(equals + 1)});
    }
    return source;
}

// The option that gives each of the reader's settings, with the name of its value; the options
// below are declared by these names.
struct SettingOption {
    const char* option;
    const char* value;
};

SettingOption OptionOf(CsvSetting setting) {
    switch (setting) {
        case CsvSetting::DateColumn:
            return {"--date-column", "NAME"};
        case CsvSetting::DateFormat:
            return {"--date-format", "FORMAT"};
        case CsvSetting::Where:
            return {"--where", "COLUMN=VALUE"};
        case CsvSetting::Close:
            return {"--close", "NAME"};
        case CsvSetting::Decimal:
            return {"--decimal", "MARK"};
        case CsvSetting::Missing:
            return {"--missing", "CHOICE"};
        case CsvSetting::NoHeader:
            return {"--no-header", ""};
    }
    return {"", ""};
}

// The reader's words with each setting written as the option that gives it.
std::string Written(const SettingText& text) {
    return text.Written([](CsvSetting setting) { return std::string(OptionOf(setting).option); });
}

void WriteNotes(const std::vector<SettingText>& notes) {
    for (const SettingText& note : notes) {
        std::cerr << "tessaryn-host: note: " << Printable(Written(note)) << "\n";
    }
}

// Calls into the reader, its errors that name settings told with the options that give them;
// one about a single setting also names the option given at fault ("--close Last: ..."), or
// the one to give ("...; name the close column with --close NAME").
template <typename Step>
auto ReadOrAsk(Step step) {
    try {
        return step();
    } catch (const SettingError& error) {
        const std::string message = Written(error.Message());
        if (!error.Setting()) {
            throw InputError(message);
        }
        const SettingOption option = OptionOf(*error.Setting());
        if (error.Given()) {
            throw InputError(std::string(option.option) + " " + *error.Given() + ": " + message);
        }
        throw InputError(message + "; name the " + SettingWords(*error.Setting()) + " with " +
                         option.option + " " + option.value);
    }
}

// An output file the options ask for, made (and so checked) at once; null when not asked for.
std::unique_ptr<PendingFile> Output(const std::string& path) {
    return path.empty() ? nullptr : std::make_unique<PendingFile>(path);
}

// Throws InputError when an output would land on an input, on standard output's or standard
// error's file (whose notes a replaced file would lose) or on another output: compared as files, so
// that no other name for a file (a link, a relative path, /dev/stdin) slips by.
void RefuseClashes(const RunOptions& options, const std::vector<const PendingFile*>& outputs,
                   const std::vector<std::string>& optionNames) {
    std::vector<NamedFile> written;
    for (size_t k = 0; k < outputs.size(); ++k) {
        if (outputs[k] != nullptr) {
            written.push_back({optionNames[k] + " " + outputs[k]->Path(), outputs[k]->Identity()});
        }
    }
    const bool fromStandardInput = options.data.path == "-";
    RefuseClashes(written,
                  {{fromStandardInput ? "standard input" : "the data file " + options.data.path,
                    fromStandardInput ? StandardStreamFile(0) : RegularFile(options.data.path)},
                   {"the plug-in " + options.pluginPath, RegularFile(options.pluginPath)},
                   {"standard output", StandardStreamFile(1)},
                   {"standard error", StandardStreamFile(2)}});
}

// The places that the --panel options give; a refused one is named with its option, and so
// is one given without a chart to place the result in.
std::vector<PanelPlace> PanelOptions(const RunOptions& options,
                                     const std::vector<std::string>& resultNames) {
    if (!options.panels.empty() && options.svgPath.empty() && options.htmlPath.empty()) {
        throw InputError("--panel " + options.panels.front() +
                         ": places a result on a chart, but none is drawn; give --svg FILE or "
                         "--html FILE to draw one");
    }
    try {
        return PanelPlaces(options.panels, resultNames);
    } catch (const InputError& refused) {
        throw InputError(std::string("--panel ") + refused.what());
    }
}

int Run(const RunOptions& options) {
    ReportPluginExits();
    // Nothing is read or called until every output is known to be writable.
    const std::unique_ptr<PendingFile> svg = Output(options.svgPath);
    const std::unique_ptr<PendingFile> html = Output(options.htmlPath);
    const std::unique_ptr<PendingFile> numbersFile = Output(options.numbersPath);
    RefuseClashes(options, {svg.get(), html.get(), numbersFile.get()},
                  {"--svg", "--html", "--numbers"});
    std::vector<Expression> expressions;
    std::vector<std::string> resultNames;
    for (const std::string& text : options.expressions) {
        expressions.push_back(ParseExpression(text));
        const Expression& parsed = expressions.back();
        resultNames.push_back(parsed.resultName.empty() ? parsed.text : parsed.resultName);
    }
    const std::vector<PanelPlace> places = PanelOptions(options, resultNames);
    // From the library's start-up code to its last call; its release is outside, once the
    // outputs are in place.
    CrashHandlerWatch crashHandlers;
    standin::Plugin plugin(options.pluginPath);
    // The stand-in host checks its own state after every call; the stop signals are the tool's.
    const std::string& pluginPath = plugin.Library().Path();
    StopSignalKeeper stopSignals(pluginPath.c_str());
    plugin.AfterEveryCall([&](const char* function) { stopSignals.AfterCall(function); });
    RequireWellFormed(plugin);
    const ColumnsRead columnsRead = FormulaColumns(expressions, plugin);
    std::vector<ColumnsRead> eachRead;
    for (const Expression& expression : expressions) {
        eachRead.push_back(ExpressionColumns(expression, plugin));
    }
    CsvSource source = Source(options);
    if (svg == nullptr && html == nullptr) {
        // Only what the formulas read need be read; a chart may draw the first column.
        source.onlyColumns = columnsRead.names;
        source.onlyColumns.push_back(source.CloseColumn());
    }
    FileBars read = ReadOrAsk([&] { return ReadCsv(source); });
    WriteNotes(read.report.notes);
    const ResolvedBars resolved = ReadOrAsk([&] {
        return ResolveMissing(std::move(read), MissingPolicyNamed(options.missing), columnsRead);
    });
    WriteNotes(resolved.notes);
    const BarData& bars = resolved.bars;
    Evaluator evaluator(plugin, bars);

    // Every expression is checked before the first call, so bad input never reaches the plug-in.
    for (Expression& expression : expressions) {
        evaluator.Add(std::move(expression));
    }
    std::vector<NumericColumn> arrays;
    // What each array result's expression reads, for the chart.
    std::vector<ColumnsRead> arraysRead;
    std::string numbers;
    std::vector<FormulaResult> results = evaluator.Run();
    for (size_t k = 0; k < results.size(); ++k) {
        FormulaResult& result = results[k];
        if (result.isArray) {
            arrays.push_back({result.name, std::move(result.values)});
            arraysRead.push_back(std::move(eachRead[k]));
        } else {
            numbers += result.name + " = " + FormatValue(result.number, "empty") + "\n";
        }
    }
    crashHandlers.Finish();
    stopSignals.Finish();
    // Every output is written before any is put in place, so that they appear together.
    if (svg != nullptr || html != nullptr) {
        std::vector<ChartResult> charted;
        for (size_t k = 0; k < arrays.size(); ++k) {
            charted.push_back({&arrays[k], std::move(arraysRead[k])});
        }
        const Chart chart =
            ResultChart(bars, plugin.Library().Path(), options.where, charted, places);
        if (svg != nullptr) {
            svg->Write([&](std::ostream& out) { WriteSvg(out, chart); });
        }
        if (html != nullptr) {
            html->Write([&](std::ostream& out) { WriteHtml(out, chart); });
        }
    }
    if (numbersFile != nullptr) {
        numbersFile->Write([&](std::ostream& out) { out << numbers; });
    }
    for (PendingFile* output : {svg.get(), html.get(), numbersFile.get()}) {
        if (output != nullptr) {
            output->Commit();
        }
    }
    if (numbersFile == nullptr && !numbers.empty()) {
        std::cerr << numbers;
        RequireWritten(std::cerr, "the number results to standard error");
    }
    if (!arrays.empty()) {
        std::vector<const NumericColumn*> columns;
        for (const NumericColumn& array : arrays) {
            columns.push_back(&array);
        }
        WriteBarsCsv(std::cout, bars, columns);
    }
    return 0;
}

// The text of run --help after the options: the CSV rules, and the functions of the plug-in
// that --plugin names (or the default one), with their arguments.
std::string RunFooter(const RunOptions& options) {
    std::string text =
        "\nCSV rules: a header row naming the columns (Column1, Column2... with --no-header), "
        "then one row per bar; a sep=X first "
        "line, lines starting with # before the header, and blank lines, are skipped. The "
        "separator is the one of , ; tab | that the header holds most of. Fields may be quoted "
        "with \". A semicolon file writes decimal commas when one of its numbers reads only that "
        "way (1.469,25), and then '.' groups thousands in every number (--decimal sets the "
        "mark). The column --date-column names (none numbers the bars), or Date, Time, DateTime or "
        "Timestamp (or Date "
        "and Time), or one named period, month, year and the like whose values run in order, "
        "dates the bars: ISO dates and date-times (with offsets: labelled in UTC with a Z; "
        "seconds may carry up to six decimals), yyyy/mm/dd, yyyymmdd, dd-Mon-yy, dd-Mon-yyyy, "
        "Mon dd, yyyy, mm/dd/yyyy, dd/mm/yyyy, dd.mm.yyyy, dd.mm.yy, yyyy-mm, yyyyQq, yyyy (or "
        "1700.0), Unix seconds or milliseconds, times of day alone when in order, and with "
        "--date-format excel a spreadsheet's serial dates; a newest-first file is turned round. "
        "--where COLUMN=VALUE keeps the rows of one symbol. Empty cells and ";
    for (size_t k = 0; k < kMissingWords.size(); ++k) {
        text += (k == 0 ? "" : ", ") + std::string(kMissingWords[k]);
    }
    text +=
        " are missing values. Column names with spaces or symbols are written [Adj Close] in an "
        "expression. Array results go to standard output as CSV, number results to standard "
        "error or --numbers.\n";
    try {
        const standin::Plugin plugin(options.pluginPath);
        text += "\nFunctions of " + Printable(plugin.Library().Path(), LineBreaks::Escaped) + ":\n";
        for (int32_t i = 0; plugin.TableUsable() && i < plugin.TableCount(); ++i) {
            const FunctionEntry& entry = plugin.Table()[i];
            if (entry.name != nullptr) {
                text +=
                    "  " + Printable(standin::Plugin::Signature(entry), LineBreaks::Escaped) + "\n";
            }
        }
    } catch (const std::exception& error) {
        text += "\nNo function list: " + Printable(error.what()) + "\n";
    }
    return text;
}

}  // namespace

Command AddRunCommand(CLI::App& tool) {
    CLI::App* command =
        tool.add_subcommand("run", "evaluates formula calls on the bars of a CSV file");
    auto options = std::make_shared<RunOptions>();
    command
        ->add_option("--data", options->data.path, "the CSV file of bars, or - for standard input")
        ->required();
    AddPluginOption(*command, options->pluginPath);
    command->add_option("--svg", options->svgPath, "also draw the prices and the array results");
    command->add_option("--html", options->htmlPath,
                        "also write them as an interactive page: zoom, pan and crosshair");
    // One value each time it is given, so that it never takes the expressions that follow.
    command
        ->add_option("--panel", options->panels,
                     "put a result (its name, text or number from 1) on the price panel, in a "
                     "new lower one, or with another result: RESULT=price, RESULT=new, "
                     "RESULT=OTHER; may be given again")
        ->allow_extra_args(false);
    command->add_option("--numbers", options->numbersPath,
                        "write the number results to this file, not standard error");
    command->add_option(OptionOf(CsvSetting::Close).option, options->data.closeName,
                        "the column of close prices that the host's functions read (Close)");
    command
        ->add_option(OptionOf(CsvSetting::Missing).option, options->missing,
                     "what becomes of missing values in the columns the expressions read")
        ->check(OneOf(MissingPolicyWords()))
        ->default_str(WordOf(MissingPolicy::Error));
    command
        ->add_option("--delimiter", options->delimiter,
                     "the field separator, when not the one the header uses most: , ; tab or |")
        ->check(OneOf({",", ";", "tab", "|"}));
    command
        ->add_option(OptionOf(CsvSetting::Decimal).option, options->decimal,
                     "the numbers' decimal mark, when not the one the file shows: , or .")
        ->check(OneOf({",", "."}));
    command->add_option(OptionOf(CsvSetting::DateColumn).option, options->data.dateColumn,
                        "the column that dates the bars, when its name does not say so; none "
                        "to number the bars and read every column as data");
    command->add_flag(OptionOf(CsvSetting::NoHeader).option, options->noHeader,
                      "the file has no header line: its first line is a bar, and the columns are "
                      "Column1, Column2...");
    command->add_option(OptionOf(CsvSetting::DateFormat).option, options->data.dateFormat,
                        "the dates' form, strftime-style, such as %d/%m/%Y; excel for a "
                        "spreadsheet's serial dates");
    command
        ->add_option(OptionOf(CsvSetting::Where).option, options->where,
                     "keep only the rows whose COLUMN holds VALUE; may be repeated")
        ->type_name("COLUMN=VALUE")
        ->check(CLI::Validator(
            [](const std::string& filter) {
                return filter.find('=') == std::string::npos || filter.front() == '='
                           ? "'" + filter + "' is not COLUMN=VALUE, such as symbol=MSFT"
                           : std::string();
            },
            "COLUMN=VALUE"));
    command
        ->add_option("EXPR", options->expressions,
                     "an expression of calls, columns (or BarIndex), numbers, + - * / and "
                     "parentheses, optionally named: \"m = ExampleMA(Close, 20)\", \"Close - m\"")
        ->required()
        // A list option would take "[Adj Close]" for a list and drop its brackets. This one is
        // not a list: it keeps taking words while it has fewer than its least count.
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->expected(kMostExpressions, -1)
        ->allow_extra_args(false);
    command->footer([options] { return RunFooter(*options); });
    return {command, [options] { return Run(*options); }};
}

}  // namespace tessaryn::tool
