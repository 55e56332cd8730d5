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

// A plug-in that threw out of one of its functions, which a host cannot let pass: the message
// names the plug-in, the function and what was thrown.
class PluginFault : public std::runtime_error {
  public:
    explicit PluginFault(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tessaryn::standin
