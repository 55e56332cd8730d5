#include <iostream>
#include <memory>

#include "commands/CommandLine.h"
#include "commands/Commands.h"
#include "commands/PluginReport.h"

namespace tessaryn::tool {

Command AddInfoCommand(CLI::App& tool) {
    CLI::App* command = tool.add_subcommand(
        "info", "the plug-in's information record and function table; status 2 when malformed");
    auto pluginPath = std::make_shared<std::string>();
    AddPluginOption(*command, *pluginPath);
    return {command, [pluginPath] {
                const standin::Plugin plugin(*pluginPath);
                WritePluginReport(std::cout, plugin);
                const std::vector<std::string> problems = plugin.Problems();
                if (problems.empty()) {
                    std::cout << "The records are well formed.\n";
                    return 0;
                }
                std::cout.flush();
                std::cerr << "tessaryn-host: plug-in " << plugin.Library().Path()
                          << " is malformed:\n";
                for (const std::string& problem : problems) {
                    std::cerr << "  " << problem << "\n";
                }
                return 2;
            }};
}

}  // namespace tessaryn::tool
