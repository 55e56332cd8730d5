#pragma once

#include <cstdint>

#include "host/PluginRecords.h"

namespace tessaryn::plugin {

constexpr int32_t kFunctionCount = 4;

// The formula functions the host registers. Not const: the host receives a plain pointer to the
// entries, which live for the life of the library and are never written.
extern FunctionEntry g_functionTable[kFunctionCount];

}  // namespace tessaryn::plugin
