#include "plugin/InfoTemplate.h"

namespace tessaryn::plugin {

// Aggregate initialisation zero-fills name and vendor past their terminating NUL.
const PluginInfo kInfoTemplate = {152, 1, 10000, 0, "Tessaryn", "Quendrix", 0, 371000};

}  // namespace tessaryn::plugin
