// The command line that makes a failure of check's again: one call by its identity, or one
// property's probes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "check/CallCases.h"
#include "probe/ProbeRequest.h"
#include "probe/Properties.h"

namespace tessaryn::check {

// A word as a POSIX shell reads it back: as it is when it holds only characters no shell
// treats apart, otherwise in single quotes.
std::string ShellWord(const std::string& word);

// The call `call` of `function` with `services`, at `placement`: "tessaryn-host check PATH
// --seed 1 --function Half --case 17 --guard after", with the level and the services when
// they are not the defaults.
std::string CallRerun(const CheckSettings& settings, const std::string& function, Services services,
                      size_t call, Placement placement);

// Just the probes of `properties`, of one function, or of the plug-in when `function` is
// empty, with the threads when they are not the default.
std::string PropertyRerun(const CheckSettings& settings, const std::string& function,
                          const std::vector<Property>& properties);

}  // namespace tessaryn::check
