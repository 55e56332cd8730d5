// The whole of check, probe by probe, and the records that info reads through a probe.
#pragma once

#include <string>
#include <vector>

#include "check/CheckReport.h"
#include "check/Probe.h"
#include "check/Prober.h"
#include "check/PropertyChoice.h"
#include "standin/RecordRules.h"

namespace tessaryn::check {

// Checks the plug-in as a hostile but lawful host would use it, every probe in a process of
// its own; nothing of the plug-in runs in this process, which opens the file once
// (standin::PluginFile) and hands it to the probes. Throws HostError when the file is refused:
// before any probe when it is no regular file; when the load probe's loader refuses it or finds
// an entry point missing, unless the plug-in's load-time code left output or processes, which
// the report then gives under `load` (CheckReport::refused). Once the budget's time limit is
// reached, every property not yet settled is skipped as unfinished (CheckReport::unfinished).
// Only the probes that the selection needs run; a property or function it leaves out is
// skipped as such. Throws tool::InputError when the selection names a function that the table,
// once read, lacks.
CheckReport RunCheck(CheckSettings settings, const CheckBudget& budget,
                     const CheckSelection& selection = {});

// The plug-in's records as a load probe reads them, for a report of them (`info`).
struct RecordsRead {
    bool infoRead = false;
    bool tableRead = false;
    standin::RecordsCopy records{};
    // Why loading and setting up failed (a crash, an exit, a hang), or empty.
    std::string loadFailure;
    // The loader's refusal of the file, or the entry point it lacks (HostError's message); empty
    // when it loaded.
    std::string refusal;
    // Why an entry of the table could not be read, or empty.
    std::string tableFailure;
    // What the plug-in wrote to standard output and error, and the processes it left running.
    std::string output;
    std::vector<std::string> leftProcesses;
};
RecordsRead ReadRecords(CheckSettings settings);

}  // namespace tessaryn::check
