#pragma once

#include "host/PluginRecords.h"

namespace tessaryn::plugin {

// The 152 bytes GetPluginInfo writes, every one of them fixed.
extern const PluginInfo kInfoTemplate;

}  // namespace tessaryn::plugin
