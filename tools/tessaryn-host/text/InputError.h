#pragma once

#include <stdexcept>
#include <string>

namespace tessaryn::tool {

// Input the tool refuses before any of it reaches the plug-in: a file that cannot be read or
// parsed, an expression that names no function or column. The message says what and where;
// the tool prints it and exits with status 2.
class InputError : public std::runtime_error {
  public:
    explicit InputError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tessaryn::tool
