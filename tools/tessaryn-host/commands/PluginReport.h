#pragma once

#include <ostream>

#include "standin/Plugin.h"

namespace tessaryn::tool {

// The information record, integers included, and the function table with each entry's array
// and number argument counts, as far as the records can be read.
void WritePluginReport(std::ostream& out, const standin::Plugin& plugin);

}  // namespace tessaryn::tool
