// check's probes: what each one does and the messages it sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "probe/ProbeRequest.h"
#include "probe/Properties.h"

namespace tessaryn::check {

// The property that a fault ending a probe of this kind breaks, once the plug-in is set up.
Property CrashProperty(ProbeKind kind);

// Runs the probe in this process and reports on the channel (OpenChannel), one message each:
//   ready | loaded                                 about to load the library; set up
//   info RECORD                                    the 152 bytes GetPluginInfo wrote
//   table NULL COUNT | entry INDEX FIELDS...       the table, as standin::CopyTable reads it
//   start CASE PLACEMENT | round N                 progress: a call begins, a round ended
//   pass PROPERTY | fail PROPERTY CASE PLACEMENT DETAIL | skip PROPERTY DETAIL
//                                                  a verdict; CASE is - outside calls
//   fault PROPERTY DETAIL                          the fault that ends the process
//   end                                            the probe's normal end
// PROPERTY is a property's number (PropertyField). Returns the process's exit status.
int RunProbe(const CheckSettings& settings, const ProbeRequest& request);

// The same probe without its fault reports, for one made in the checking process itself: a
// fault there is the signal itself, where a debugger stops, and it ends this process.
int RunProbeHere(const CheckSettings& settings, const ProbeRequest& request);

}  // namespace tessaryn::check
