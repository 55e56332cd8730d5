#pragma once

#include <stdexcept>
#include <string>

namespace tool {

// Input the tool refuses before any of it reaches the plug-in: a bad command line, a file that
// cannot be read or parsed, an expression that names no function or column. The message says
// what and where; the tool prints it and exits with status 2.
class InputError : public std::runtime_error {
  public:
    explicit InputError(const std::string& message) : std::runtime_error(message) {}
};

// A command line the tool cannot follow; the usage is printed after the message.
class UsageError : public InputError {
  public:
    explicit UsageError(const std::string& message) : InputError(message) {}
};

}  // namespace tool
