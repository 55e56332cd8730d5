// The properties a check is asked for, the probes each needs, and the list of them all.
#pragma once

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "check/CallCases.h"
#include "probe/ProbeRequest.h"
#include "probe/Properties.h"

namespace tessaryn::check {

// The properties a probe of that kind judges as its own work. host-state and processes are
// judged by every probe besides, and load by every probe that loads the plug-in.
const std::vector<Property>& JudgedBy(ProbeKind kind);

// The properties a check runs: all of them, or some with the probes they need and no more.
class PropertyChoice {
  public:
    // Every property.
    PropertyChoice() = default;
    // Those given, and load and table: every probe loads the plug-in and the load probe reads
    // its table, without which no function can be called.
    explicit PropertyChoice(const std::vector<Property>& only);

    bool Chosen(Property property) const;
    // Whether a probe of that kind, whose calls have those services, judges a chosen property
    // or picks the calls of one: distinct-inputs, threads and site-copy take calls that passed
    // on their own with the host's services.
    bool Needs(ProbeKind kind, Services services = Services::Given) const;

  private:
    std::optional<std::set<Property>> only_;
};

// One call of a function by its identity, as the report's command under a failure names it.
struct ChosenCall {
    Services services = Services::Given;
    size_t call = 0;
    Placement placement = Placement::EndAtGuard;
    // Made in the checking process itself rather than in a probe process (Prober::RunHere).
    bool inProcess = false;
};

// What a check is asked to run: the properties, and one function of the table or all of them,
// or one call of that function.
struct CheckSelection {
    PropertyChoice properties;
    // The function's name, matched without regard to case as the host matches it; empty for
    // every function.
    std::string function;
    std::optional<ChosenCall> call;
};

// The details of a property that was not run.
extern const char* const kNotChosen;
extern const char* const kOtherFunction;

// Every property with its description, in the order of kProperties: a table for each scope, or
// one JSON document.
void WritePropertyList(std::ostream& out, bool json);

}  // namespace tessaryn::check
