#pragma once

#include "host/PluginRecords.h"

// The 152 bytes GetPluginInfo writes, every one of them fixed.
extern const PluginInfo kInfoTemplate;
