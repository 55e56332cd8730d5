#pragma once

#include "check/CheckReport.h"
#include "check/Probe.h"

namespace tessaryn::check {

// Checks the plug-in as a hostile but lawful host would use it, every probe in a process of
// its own. Throws HostError when the plug-in cannot be loaded or lacks an entry point.
CheckReport RunCheck(const CheckSettings& settings);

}  // namespace tessaryn::check
