#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tessaryn::check {

enum class Verdict { Pass, Fail, Skip };

// One property of the plug-in or of one of its functions, with the first call that breaks it.
struct PropertyResult {
    std::string property;
    Verdict verdict = Verdict::Pass;
    // The call, as a host author would write it down to reproduce it; and what went wrong.
    std::string call;
    std::string detail;
};

// The plug-in's records, or one function of its table.
struct ReportGroup {
    std::string title;
    std::vector<PropertyResult> properties;
};

struct CheckReport {
    std::string pluginPath;
    uint64_t seed;
    int threads;
    std::vector<ReportGroup> groups;

    size_t Count(Verdict verdict) const;
};

// A table per group, then the last line "N passed, M failed".
void WriteText(std::ostream& out, const CheckReport& report);

// The same report as one JSON document.
void WriteJson(std::ostream& out, const CheckReport& report);

}  // namespace tessaryn::check
