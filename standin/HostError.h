// The errors of the stand-in host: what it refuses, and what a plug-in threw at it.
#pragma once

#include <stdexcept>
#include <string>

namespace tessaryn::standin {

// Anything the stand-in host refuses: a plug-in that fails to load, a malformed record, a call
// that does not match the function table. The message says which.
class HostError : public std::runtime_error {
  public:
    explicit HostError(const std::string& message) : std::runtime_error(message) {}
};

// The refusal of a plug-in that lacks an entry point, in the one wording of every host stage that
// looks for them.
inline HostError MissingExport(const std::string& path, const char* entryPoint) {
    return HostError("plug-in " + path + " does not export " + entryPoint);
}

// A plug-in that threw out of one of its functions, which a host cannot let pass: the message
// names the plug-in, the function and what was thrown.
class PluginFault : public std::runtime_error {
  public:
    explicit PluginFault(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tessaryn::standin
