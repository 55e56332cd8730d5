#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace tool {

// Creates or replaces the file and lets `write` fill it; throws InputError when the file
// cannot be written.
void WriteFile(const std::string& path, const std::function<void(std::ostream&)>& write);

}  // namespace tool
