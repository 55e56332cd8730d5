#include "plugin/InfoTemplate.h"

// Aggregate initialisation zero-fills name and vendor past their terminating NUL.
const PluginInfo kInfoTemplate = {152, 1, 10000, 0, "Tessaryn", "Quendrix", 0, 371000};
