// check's report: each property's verdict, the call that broke it, as text or JSON.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "probe/Properties.h"

namespace tessaryn::check {

enum class Verdict { Pass, Fail, Skip };

// One property of the plug-in or of one of its functions, with the first call that breaks it.
struct PropertyResult {
    Property property;
    Verdict verdict = Verdict::Pass;
    // The call, as a host author would write it down to reproduce it; and what went wrong.
    std::string call;
    std::string detail;
    // A skip because the property or its function was not asked for, whatever its probes
    // found.
    bool leftOut = false;
    // The time of the probes that judged it.
    std::chrono::milliseconds time{0};
    // For a failure, the command line that makes it again.
    std::string rerun = {};
};

// The plug-in's own properties, or those of one function of its table.
struct ReportGroup {
    std::string title;
    std::vector<PropertyResult> properties;
    // The time of the probes run for the group: those of the plug-in, or of the function.
    std::chrono::milliseconds time{0};

    // Every property of that scope, passing until a probe says otherwise.
    ReportGroup(std::string title, PropertyScope scope);

    // Sets the verdict unless the property has already failed: the first failure stays.
    // Throws std::logic_error for a property of the other scope, which is a programming error.
    void Record(Property property, Verdict verdict, const std::string& call,
                const std::string& detail);
    const PropertyResult& At(Property property) const;
    PropertyResult& At(Property property);
    bool Failed(Property property) const { return At(property).verdict == Verdict::Fail; }
    // Skips every property still passing, but those `settled`, with this detail: what was not
    // checked to the end is not known to hold.
    void SkipPassing(const std::string& detail, const std::set<Property>& settled = {});
    // Skips the property as not asked for, with this detail, whatever its verdict.
    void LeaveOut(Property property, const std::string& detail);
    // Whether every property was left out.
    bool AllLeftOut() const;
    size_t Count(Verdict verdict) const;
};

struct CheckReport {
    std::string pluginPath;
    uint64_t seed;
    int threads;
    // Named in the report when it is not the default.
    int level;
    std::vector<ReportGroup> groups;
    // What the plug-in wrote to standard output or error, which fails nothing.
    std::vector<std::string> notes;
    // Whether the loader refused the file, or it lacks an entry point, after its load-time code
    // ran and left something to report (under `load`): status 2, as for any file refused.
    bool refused = false;
    // Whether the time limit ended the check before every probe had run: status 1, as for a
    // failure.
    bool unfinished = false;
    // The time the whole check took.
    std::chrono::milliseconds time{0};

    size_t Count(Verdict verdict) const;
};

// The note of a check that its time limit ended.
extern const char* const kUnfinishedNote;

// A table per group, the notes, then the last line "N passed, M failed"; with `onlyFailed`,
// the groups that failed with their failures alone, and the last line.
void WriteText(std::ostream& out, const CheckReport& report, bool onlyFailed = false);

// The same report as one JSON document, valid UTF-8 whatever the plug-in's names hold.
void WriteJson(std::ostream& out, const CheckReport& report);

}  // namespace tessaryn::check
