#include "CommandLine.h"

#include <algorithm>

#include "InputError.h"
#include "standin/HostError.h"

namespace tool {

std::string CommandLine::Option(const std::string& name, const std::string& fallback) const {
    const auto found = options.find(name);
    return found != options.end() ? found->second : fallback;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::vector<std::string>& known) {
    CommandLine commandLine;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].compare(0, 2, "--") != 0) {
            commandLine.words.push_back(args[i]);
            continue;
        }
        if (std::find(known.begin(), known.end(), args[i]) == known.end()) {
            throw UsageError("unknown option " + args[i]);
        }
        if (i + 1 == args.size()) {
            throw UsageError("option " + args[i] + " needs a value");
        }
        commandLine.options[args[i]] = args[i + 1];
        ++i;
    }
    return commandLine;
}

std::unique_ptr<standin::Plugin> LoadPlugin(const CommandLine& commandLine) {
    return std::make_unique<standin::Plugin>(
        commandLine.Option("--plugin", standin::DefaultPluginPath()));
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
