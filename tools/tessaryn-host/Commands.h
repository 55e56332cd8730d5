#pragma once

#include <string>
#include <vector>

namespace tool {

// Each command takes the words after its name and returns the exit status. Bad input throws
// InputError or HostError, which the caller reports with status 2.

// Runs every function of the built plug-in on the demo bars; writes demo.svg.
int DemoCommand(const std::vector<std::string>& args);

// Reports a plug-in's records; status 2 when anything in them is malformed.
int InfoCommand(const std::vector<std::string>& args);

// Checks that a plug-in survives every call a host may lawfully make; status 1 when it fails.
int CheckCommand(const std::vector<std::string>& args);

// Evaluates formula calls on the bars of a CSV file.
int RunCommand(const std::vector<std::string>& args);

}  // namespace tool
