// What a probe process is asked to do: the check's settings every probe shares and the one
// probe's request, and the request as one word for a probe process's command line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "probe/Frames.h"
#include "probe/ProbeReach.h"

namespace tessaryn::check {

// What the plug-in has been given of the host's services when a routine is called.
enum class Services { Given, Before, NullSlots };

// What the whole check was asked for, and the run's channel token; every probe process gets
// the same.
struct CheckSettings {
    std::string pluginPath;
    uint64_t seed;
    int threads;
    Token token{};
    // How deep the check goes (CallCases.h): 1, 2 (the default) or 3.
    int level = 2;
    // The plug-in's file as the checker opened it (standin::PluginFile), which a forked probe
    // inherits and loads; -1 in a probe started again from its command line (Windows), which
    // loads the path.
    intptr_t pluginFile = -1;
    Isolation isolation = Isolation::Automatic;
};

// One probe, run in a process of its own so that a fault ends only that probe. Every probe
// loads the library and sets the plug-in up as a host does before it does its part:
//   Load        reads the information record and every table entry, and the table 64 times
//   InfoBounds  GetPluginInfo touches nothing outside the record's 152 bytes
//   SiteBounds  SetSiteInterface touches nothing outside the services record's 80 bytes
//   Calls       a function's calls from `first` on, or the calls `cases`, each made twice
//               (once only, against the guard after its end, with `firstOnly`)
//   Distinct    for each pair of `cases`, the second call made where the first one's
//               arguments were, refilled
//   Threads     a function's `cases` alone, then on several threads at once; with `first`
//               above 0, that many rounds of the same calls made one thread after the other
//   Copy        a function's `cases` after the host's services record is gone
//   Memory      a function's first call of `cases` made again and again, the process's memory
//               measured
enum class ProbeKind { Load, InfoBounds, SiteBounds, Calls, Distinct, Threads, Copy, Memory };

struct ProbeRequest {
    ProbeKind kind = ProbeKind::Load;
    int function = 0;
    Services services = Services::Given;
    size_t first = 0;
    std::vector<size_t> cases;
    bool firstOnly = false;
};

// As one word, which a probe process on Windows reads from the pipe that brings its request.
std::string EncodeRequest(const ProbeRequest& request);
// Throws tool::InputError when the text is no request.
ProbeRequest DecodeRequest(const std::string& text);

}  // namespace tessaryn::check
