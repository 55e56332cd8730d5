// The report of a plug-in's records that info prints.
#pragma once

#include <ostream>
#include <string>

#include "standin/RecordRules.h"

namespace tessaryn::tool {

// The information record, integers included, and the function table with each entry's array
// and number argument counts, as far as the records could be read.
void WritePluginReport(std::ostream& out, const std::string& path,
                       const standin::RecordsCopy& records);

}  // namespace tessaryn::tool
