// The info command: reads the plug-in's records in a probe process and prints them.
#include <iostream>
#include <memory>

#include "check/CheckRun.h"
#include "commands/CommandLine.h"
#include "commands/Commands.h"
#include "commands/PluginReport.h"
#include "standin/HostError.h"
#include "text/MessageText.h"

namespace tessaryn::tool {

namespace {

// The records are read in a probe process, as `check` reads them, so that a plug-in that
// crashes, exits or hangs while it loads, or whose table cannot be read, is reported rather
// than ending this program.
int RunInfo(const std::string& path, check::Isolation isolation) {
    check::CheckSettings settings{path, 1, 1, {}};
    settings.isolation = isolation;
    const check::RecordsRead read = check::ReadRecords(settings);
    std::cerr << read.output;
    for (const std::string& process : read.leftProcesses) {
        std::cerr << "tessaryn-host: note: a process that the plug-in started was still running "
                     "after it was loaded: "
                  << Printable(process, LineBreaks::Escaped) << "\n";
    }
    if (!read.refusal.empty()) {
        throw standin::HostError(read.refusal);
    }
    if (!read.loadFailure.empty()) {
        std::cerr << "tessaryn-host: plug-in " << Printable(path, LineBreaks::Escaped) << ": "
                  << Printable(read.loadFailure) << "\n";
        return 1;
    }
    WritePluginReport(std::cout, path, read.records);
    std::vector<std::string> problems = standin::RecordProblems(read.records);
    if (!read.tableFailure.empty()) {
        problems.push_back(read.tableFailure);
    }
    if (problems.empty()) {
        std::cout << "The records are well formed.\n";
        return 0;
    }
    std::cout.flush();
    std::cerr << "tessaryn-host: plug-in " << Printable(path, LineBreaks::Escaped)
              << " is malformed:\n";
    for (const std::string& problem : problems) {
        std::cerr << "  " << Printable(problem, LineBreaks::Escaped) << "\n";
    }
    return 2;
}

}  // namespace

Command AddInfoCommand(CLI::App& tool) {
    CLI::App* command = tool.add_subcommand(
        "info", "the plug-in's information record and function table; status 2 when malformed");
    struct Options {
        std::string pluginPath;
        check::Isolation isolation = check::Isolation::Automatic;
    };
    auto options = std::make_shared<Options>();
    AddPluginOption(*command, options->pluginPath);
    AddIsolationOption(*command, options->isolation);
    return {command, [options] { return RunInfo(options->pluginPath, options->isolation); }};
}

}  // namespace tessaryn::tool
