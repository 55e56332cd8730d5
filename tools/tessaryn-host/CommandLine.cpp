/*
 * Registers the plug-in path option on a command, and stops a plug-in with malformed records by
 * throwing one error that lists each problem.
 */
#include "CommandLine.h"

#include "standin/HostError.h"

namespace tool {

void AddPluginOption(CLI::App& command, std::string& path) {
    // Set before capture_default_str, which takes the current value for the help text.
    path = standin::DefaultPluginPath();
    command.add_option("--plugin", path, "the plug-in to load")->capture_default_str();
}

void RequireWellFormed(const standin::Plugin& plugin) {
    const std::vector<std::string> problems = plugin.Problems();
    if (problems.empty()) {
        return;
    }
    std::string message = "plug-in " + plugin.Library().Path() + " is malformed";
    for (const std::string& problem : problems) {
        message += "\n  " + problem;
    }
    throw standin::HostError(message);
}

}  // namespace tool
