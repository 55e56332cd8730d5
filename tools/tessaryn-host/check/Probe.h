#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "check/CallCases.h"

namespace tessaryn::check {

// What the whole check was asked for; every probe process gets the same.
struct CheckSettings {
    std::string pluginPath;
    uint64_t seed;
    int threads;
};

// One probe, run in a process of its own so that a fault ends only that probe:
//   InfoRecord   GetPluginInfo fills a length of 152 and two NUL-terminated texts
//   InfoBounds   GetPluginInfo touches nothing outside the record's 152 bytes
//   SiteBounds   SetSiteInterface reads nothing past the services record's 80 bytes
//   Table        the function table, read on several calls
//   Calls        a function's calls from `first` on, each made twice
//   Threads      a function's `cases` on several threads at once and one after the other
//   Copy         a function's `cases` after the host's services record is gone
enum class ProbeKind { InfoRecord, InfoBounds, SiteBounds, Table, Calls, Threads, Copy };

struct ProbeRequest {
    ProbeKind kind = ProbeKind::InfoRecord;
    int function = 0;
    Services services = Services::Given;
    size_t first = 0;
    std::vector<size_t> cases;
};

// As one word, for the command line of a probe process on Windows.
std::string EncodeRequest(const ProbeRequest& request);
// Throws UsageError when the text is no request.
ProbeRequest DecodeRequest(const std::string& text);

// The property that a fault ending a probe of this kind breaks.
const char* CrashProperty(ProbeKind kind);

// Runs the probe in this process and reports on the channel, line by line:
//   pass PROPERTY | fail PROPERTY CASE DETAIL      a verdict; CASE is - outside calls
//   function INDEX ARRAYS NUMBERS NAME             a usable table entry
//   start CASE | round N | end                     progress, and the probe's normal end
//   fault PROPERTY DETAIL                          the fault that ends the process
// Returns the process's exit status.
int RunProbe(const CheckSettings& settings, const ProbeRequest& request);

}  // namespace tessaryn::check
