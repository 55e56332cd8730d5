// The check of one function of the plug-in's table: its calls with each state of the host's
// services, alone, in pairs at the same addresses, on several threads and after the services
// record is gone.
#pragma once

#include <string>
#include <vector>

#include "check/CheckReport.h"
#include "check/Prober.h"
#include "standin/RecordRules.h"

namespace tessaryn::check {

struct Function {
    int index;
    size_t arrays;
    size_t numbers;
    std::string name;
};

// The usable entries of a table that was read: those with a name and a routine.
std::vector<Function> Functions(const standin::TableCopy& table);

// Probes the function, a probe process after the other through `prober`; what it finds of the
// plug-in as a whole (processes left running) goes to `plugin`.
ReportGroup CheckFunction(const CheckSettings& settings, Prober& prober, ReportGroup& plugin,
                          const Function& function);

}  // namespace tessaryn::check
