// check's probes: what each one does and the messages it sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "check/CallCases.h"
#include "check/Frames.h"
#include "check/Properties.h"

namespace tessaryn::check {

// What the whole check was asked for, and the run's channel token; every probe process gets
// the same.
struct CheckSettings {
    std::string pluginPath;
    uint64_t seed;
    int threads;
    Token token{};
};

// One probe, run in a process of its own so that a fault ends only that probe. Every probe
// loads the library and sets the plug-in up as a host does before it does its part:
//   Load        reads the information record and every table entry, and the table 64 times
//   InfoBounds  GetPluginInfo touches nothing outside the record's 152 bytes
//   SiteBounds  SetSiteInterface touches nothing outside the services record's 80 bytes
//   Calls       a function's calls from `first` on, or the calls `cases`, each made twice
//   Distinct    for each pair of `cases`, the second call made where the first one's
//               arguments were, refilled
//   Threads     a function's `cases` alone, then on several threads at once; with `first`
//               above 0, that many rounds of the same calls made one thread after the other
//   Copy        a function's `cases` after the host's services record is gone
enum class ProbeKind { Load, InfoBounds, SiteBounds, Calls, Distinct, Threads, Copy };

struct ProbeRequest {
    ProbeKind kind = ProbeKind::Load;
    int function = 0;
    Services services = Services::Given;
    size_t first = 0;
    std::vector<size_t> cases;
};

// As one word, for the command line of a probe process on Windows.
std::string EncodeRequest(const ProbeRequest& request);
// Throws tool::InputError when the text is no request.
ProbeRequest DecodeRequest(const std::string& text);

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

}  // namespace tessaryn::check
