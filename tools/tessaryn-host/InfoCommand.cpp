/*
 * Loads the plug-in named on the command line, writes a report on it to standard output, and turns
 * its list of problems into the exit status: 0 when the list is empty, 2 otherwise.
 */
#include <iostream>

#include "CommandLine.h"
#include "Commands.h"
#include "InputError.h"
#include "PluginReport.h"

namespace tool {

int InfoCommand(const std::vector<std::string>& args) {
    const CommandLine commandLine = ParseCommandLine(args, {"--plugin"});
    if (!commandLine.words.empty()) {
        throw UsageError("info takes no argument but --plugin, not " + commandLine.words.front());
    }
    const std::unique_ptr<standin::Plugin> plugin = LoadPlugin(commandLine);
    WritePluginReport(std::cout, *plugin);
    const std::vector<std::string> problems = plugin->Problems();
    if (problems.empty()) {
        std::cout << "The records are well formed.\n";
        return 0;
    }
    // The report is flushed first so that it precedes the problem list when both streams share a
    // terminal.
    std::cout.flush();
    std::cerr << "tessaryn-host: plug-in " << plugin->Library().Path() << " is malformed:\n";
    for (const std::string& problem : problems) {
        std::cerr << "  " << problem << "\n";
    }
    return 2;
}

}  // namespace tool
