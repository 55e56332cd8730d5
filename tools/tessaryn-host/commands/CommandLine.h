#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "standin/Plugin.h"

namespace tessaryn::tool {

// The plug-in built beside this program; else the one installed with it, in the plug-in folder
// relative to the program's own.
std::string DefaultPlugin();

// Adds --plugin PATH to a command; `path` starts as the plug-in built beside this program, or
// installed with it, and holds what the user gave.
void AddPluginOption(CLI::App& command, std::string& path);

// Throws HostError listing what is malformed, before a formula function is called.
void RequireWellFormed(const standin::Plugin& plugin);

}  // namespace tessaryn::tool
