// The tool's commands, each added to the parser with what it does.
#pragma once

#include <functional>

#include <CLI/CLI.hpp>

namespace tessaryn::tool {

// A subcommand of the tool's parser and what it does once the command line is parsed: the
// action reads the options' values and returns the exit status. Bad input throws InputError or
// HostError, which the caller reports with status 2.
struct Command {
    const CLI::App* parser;
    std::function<int()> action;
};

// Each command adds its subcommand, with every option it takes, to the tool's parser.

// Runs every function of the built plug-in on the demo bars; writes demo.svg.
Command AddDemoCommand(CLI::App& tool);

// Reports a plug-in's records; status 2 when anything in them is malformed.
Command AddInfoCommand(CLI::App& tool);

// Evaluates formula calls on the bars of a CSV file.
Command AddRunCommand(CLI::App& tool);

// Checks that a plug-in survives every call a host may lawfully make; status 1 when it fails.
Command AddCheckCommand(CLI::App& tool);

// The run of one probe when main's arguments are those a probe process is started with (where
// the check cannot fork, it starts this program again); empty for any other command line.
std::function<int()> ProbeProcessAction(int count, char** arguments);

}  // namespace tessaryn::tool
