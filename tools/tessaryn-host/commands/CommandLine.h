// What the commands share: the plug-in option and its path, option words and refusals.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "probe/ProbeReach.h"
#include "standin/Plugin.h"

namespace tessaryn::tool {

// The plug-in built beside this program; else the one installed with it, in the plug-in folder
// relative to the program's own.
std::string DefaultPlugin();

// Adds --plugin PATH to a command; `path` starts as the plug-in built beside this program, or
// installed with it, and holds what the user gave.
void AddPluginOption(CLI::App& command, std::string& path);

// Adds --isolation auto|seccomp to a command that loads the plug-in in probes (check, info).
void AddIsolationOption(CLI::App& command, check::Isolation& isolation);

// Throws HostError listing what is malformed, before a formula function is called.
void RequireWellFormed(const standin::Plugin& plugin);

// A plug-in path as a command-line tool reads a file argument: a name without a folder names a
// file in the current folder, or, when there is none there, the one of that name beside this
// program (where its own plug-in lies); never one the system's library search finds.
std::string PluginFile(const std::string& path);

// A check that a value is one of `words`, refusing others as "'x' is not one of a, b, c".
CLI::Validator OneOf(const std::vector<std::string>& words);

// Makes the tool's parser refuse a command line in words a person can act on: a command that
// does not exist, an option or flag given twice, an expression that starts with '-' and so is
// taken for an option. The other refusals come from the options' own checks (OneOf).
void SetRefusalMessages(CLI::App& tool);

}  // namespace tessaryn::tool
