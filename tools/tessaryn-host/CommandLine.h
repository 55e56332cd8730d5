#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "standin/Plugin.h"

namespace tool {

// The words after the command: options of the form `--name VALUE`, and the other words in
// their order.
struct CommandLine {
    std::map<std::string, std::string> options;
    std::vector<std::string> words;

    // The option's value, or `fallback` when it was not given.
    std::string Option(const std::string& name, const std::string& fallback) const;
};

// Throws InputError for an option outside `known` or one without its value.
CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::vector<std::string>& known);

// The plug-in that --plugin names, or the one built beside this program.
std::unique_ptr<standin::Plugin> LoadPlugin(const CommandLine& commandLine);

// Throws HostError listing what is malformed, before a formula function is called.
void RequireWellFormed(const standin::Plugin& plugin);

}  // namespace tool
