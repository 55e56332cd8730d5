// The check of one function of the plug-in's table: its calls with each state of the host's
// services, alone, in pairs at the same addresses, on several threads and after the services
// record is gone.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "check/CheckReport.h"
#include "check/Prober.h"
#include "check/PropertyChoice.h"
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

// The title of the function's group in the report: what it takes (standin::Signature).
std::string FunctionTitle(const Function& function);

// Probes the function, a probe process after the other through `prober`, with the probes that
// the chosen properties need; what it finds of the plug-in as a whole (processes left running)
// goes to `plugin`. With `chosen`, that one call alone instead: throws tool::InputError when the
// function has no such call.
ReportGroup CheckFunction(const CheckSettings& settings, Prober& prober, ReportGroup& plugin,
                          const Function& function, const PropertyChoice& choice = {},
                          const std::optional<ChosenCall>& chosen = std::nullopt);

}  // namespace tessaryn::check
