#include "commands/CommandLine.h"

#include <filesystem>

#include "standin/HostError.h"

namespace tessaryn::tool {

std::string DefaultPlugin() {
    const std::filesystem::path beside = standin::DefaultPluginPath();
    if (std::filesystem::exists(beside)) {
        return beside.string();
    }
    const std::filesystem::path installed =
        beside.parent_path() / TESSARYN_PLUGIN_FROM_TOOL / beside.filename();
    return std::filesystem::exists(installed) ? installed.lexically_normal().string()
                                              : beside.string();
}

void AddPluginOption(CLI::App& command, std::string& path) {
    path = DefaultPlugin();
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

}  // namespace tessaryn::tool
