// The plug-in's formula functions: the table that GetFunctionTable hands the host, and its size.
#pragma once

#include <cstdint>

#include "host/PluginRecords.h"

namespace tessaryn::plugin {

// The number of entries, a constant so that GetFunctionTable returns it without reading memory.
// The table's definition takes its size from its entries and is checked against this count, so
// the compiler refuses a count that differs from them.
constexpr int32_t kFunctionCount = 4;

// The formula functions the host registers. Not const: the host receives a plain pointer to the
// entries, which live for the life of the library and are never written.
extern FunctionEntry g_functionTable[];

}  // namespace tessaryn::plugin
