// The error for input the tool refuses, its message made safe to print.
#pragma once

#include <stdexcept>
#include <string>

#include "text/MessageText.h"

namespace tessaryn::tool {

// Input the tool refuses before any of it reaches the plug-in: a file that cannot be read or
// parsed, an expression that names no function or column. The message says what and where,
// with the input's control bytes and malformed UTF-8 escaped (Printable); the tool prints it
// and exits with status 2.
class InputError : public std::runtime_error {
  public:
    explicit InputError(const std::string& message) : std::runtime_error(Printable(message)) {}
};

}  // namespace tessaryn::tool
