// Records the verdicts of check's report and writes it as text or as JSON.
#include "check/CheckReport.h"

#include <algorithm>
#include <stdexcept>

#include "check/CallCases.h"
#include "output/TableWriter.h"
#include "text/JsonText.h"
#include "text/MessageText.h"

namespace tessaryn::check {

namespace {

const char* VerdictText(Verdict verdict) {
    switch (verdict) {
        case Verdict::Pass:
            return "pass";
        case Verdict::Fail:
            return "FAIL";
        default:
            return "skip";
    }
}

// Text from the plug-in in one cell or line of the report, as every message shows input.
std::string Printable(const std::string& text) {
    return tool::Printable(text, tool::LineBreaks::Escaped);
}

// The level after `before`, or nothing for the default level, whose report names none.
std::string LevelText(const CheckReport& report, const char* before) {
    // With level 3 and ", level " this gives ", level 3"; the caller supplies the separator, so at
    // the default level nothing is left dangling.
    return report.level == kDefaultLevel ? "" : before + std::to_string(report.level);
}

}  // namespace

ReportGroup::ReportGroup(std::string groupTitle, PropertyScope scope)
    : title(std::move(groupTitle)) {
    // The results take the order of kProperties, which is also the order of the rows in both
    // reports.
    for (const PropertyText& text : kProperties) {
        if (text.scope == scope) {
            properties.push_back({text.property, Verdict::Pass, "", ""});
        }
    }
}

// One search serves both forms of At: for a const group the deduced result is a const reference,
// otherwise one that can be written.
template <typename Group>
auto& Find(Group& group, Property property) {
    for (auto& result : group.properties) {
        if (result.property == property) {
            return result;
        }
    }
    throw std::logic_error(std::string("the property ") + NameOf(property) +
                           " is not one of the group " + group.title);
}

const PropertyResult& ReportGroup::At(Property property) const {
    return Find(*this, property);
}

PropertyResult& ReportGroup::At(Property property) {
    return Find(*this, property);
}

// A pass or a skip gives way to any later verdict, a failure to none. Replacing the whole result
// also resets its time and rerun, so these are to be filled in after the last verdict, as RunCheck
// does.
void ReportGroup::Record(Property property, Verdict verdict, const std::string& call,
                         const std::string& detail) {
    PropertyResult& result = At(property);
    if (result.verdict != Verdict::Fail) {
        result = {property, verdict, call, detail};
    }
}

void ReportGroup::SkipPassing(const std::string& detail, const std::set<Property>& settled) {
    for (PropertyResult& result : properties) {
        // Failures keep their call and earlier skips keep their own detail; only a pass that is
        // not settled is withdrawn.
        if (result.verdict == Verdict::Pass && settled.count(result.property) == 0) {
            result = {result.property, Verdict::Skip, "", detail};
        }
    }
}

void ReportGroup::LeaveOut(Property property, const std::string& detail) {
    // Unlike Record, this overwrites a failure too, which then no longer counts as failed.
    // RunCheck therefore leaves properties out before it adds the rerun commands, which go to
    // failures alone.
    At(property) = {property, Verdict::Skip, "", detail, true};
}

bool ReportGroup::AllLeftOut() const {
    return std::all_of(properties.begin(), properties.end(),
                       [](const PropertyResult& result) { return result.leftOut; });
}

size_t ReportGroup::Count(Verdict verdict) const {
    return static_cast<size_t>(std::count_if(
        properties.begin(), properties.end(),
        [verdict](const PropertyResult& result) { return result.verdict == verdict; }));
}

size_t CheckReport::Count(Verdict verdict) const {
    size_t count = 0;
    for (const ReportGroup& group : groups) {
        count += group.Count(verdict);
    }
    return count;
}

// The extern declaration in the header gives this constant external linkage; a const object at
// namespace scope would otherwise be private to its source file.
const char* const kUnfinishedNote =
    "the check stopped at its time limit, before every probe had run: the properties it had not "
    "finished are skipped";

void WriteText(std::ostream& out, const CheckReport& report, bool onlyFailed) {
    // Parts are parted by a blank line; the failures alone start without one.
    const char* gap = onlyFailed ? "" : "\n";
    if (!onlyFailed) {
        out << "Checking " << Printable(report.pluginPath) << " (seed " << report.seed << ", "
            << report.threads << " threads" << LevelText(report, ", level ") << ")\n";
    }
    for (const ReportGroup& group : report.groups) {
        // Groups without a failure are passed over before the gap is written, so they leave no
        // stray blank line.
        if (onlyFailed && group.Count(Verdict::Fail) == 0) {
            continue;
        }
        out << gap << Printable(group.title) << "\n";
        gap = "\n";
        if (group.AllLeftOut()) {
            // One line stands for the whole group, using the first property's detail. That suits a
            // function that was not chosen, since all its properties are left out with the same
            // detail.
            out << "  " << group.properties.front().detail << "\n";
            continue;
        }
        tool::Table table{{"  property", "result", "first failing call"}, {}};
        for (const PropertyResult& result : group.properties) {
            // In a group that is only partly left out, the properties not asked for get no row;
            // the JSON report still lists them.
            if (result.leftOut || (onlyFailed && result.verdict != Verdict::Fail)) {
                continue;
            }
            table.rows.push_back({std::string("  ") + NameOf(result.property),
                                  VerdictText(result.verdict), Printable(result.call)});
            if (!result.detail.empty()) {
                // The two empty cells put the detail in the third column, beneath the call it
                // explains.
                table.rows.push_back({"", "", Printable(result.detail)});
            }
            if (!result.rerun.empty()) {
                table.rows.push_back({"", "", "again: " + Printable(result.rerun)});
            }
        }
        tool::WriteAligned(out, table, 3);
    }
    // Of the notes, the failures alone keep the one that explains a status of 1 without a
    // failure.
    std::vector<std::string> notes = report.notes;
    if (onlyFailed) {
        // The unfinished note is normally among report.notes already, so the list is emptied first
        // and the note is put back from the flag, which shows it once.
        notes.clear();
        if (report.unfinished) {
            notes.emplace_back(kUnfinishedNote);
        }
    }
    if (!notes.empty()) {
        out << gap << "Notes\n";
        gap = "\n";
        for (const std::string& note : notes) {
            out << "  " << Printable(note) << "\n";
        }
    }
    // The totals cover every group, even those that onlyFailed kept out of the output, and skips
    // appear in neither number: three passes, one failure and two skips end as "3 passed, 1
    // failed".
    out << gap << report.Count(Verdict::Pass) << " passed, " << report.Count(Verdict::Fail)
        << " failed\n";
}

// Writes the report unfiltered: a property left out appears as "skip" with its detail, and an
// unfinished check shows through its note, not through a field of its own. Text goes through
// JsonString instead of Printable, since JSON has its own escapes.
void WriteJson(std::ostream& out, const CheckReport& report) {
    using tool::JsonString;
    out << "{\"plugin\": " << JsonString(report.pluginPath) << ", \"seed\": " << report.seed
        << ", \"threads\": " << report.threads << LevelText(report, ", \"level\": ")
        << ", \"groups\": [";
    for (size_t g = 0; g < report.groups.size(); ++g) {
        const ReportGroup& group = report.groups[g];
        // The comma goes before each element but the first, because JSON allows none after the
        // last; properties and notes are parted the same way.
        out << (g > 0 ? "," : "") << "\n  {\"name\": " << JsonString(group.title)
            << ", \"properties\": [";
        for (size_t p = 0; p < group.properties.size(); ++p) {
            const PropertyResult& result = group.properties[p];
            out << (p > 0 ? "," : "")
                << "\n    {\"property\": " << JsonString(NameOf(result.property))
                << ", \"result\": "
                << JsonString(result.verdict == Verdict::Pass   ? "pass"
                              : result.verdict == Verdict::Fail ? "fail"
                                                                : "skip");
            // An empty call, detail or rerun leaves its key out altogether, so a reader of the
            // JSON must treat these three as optional.
            if (!result.call.empty()) {
                out << ", \"call\": " << JsonString(result.call);
            }
            if (!result.detail.empty()) {
                out << ", \"detail\": " << JsonString(result.detail);
            }
            if (!result.rerun.empty()) {
                out << ", \"again\": " << JsonString(result.rerun);
            }
            out << "}";
        }
        out << "]}";
    }
    out << "],\n \"notes\": [";
    for (size_t n = 0; n < report.notes.size(); ++n) {
        out << (n > 0 ? ", " : "") << JsonString(report.notes[n]);
    }
    out << "],\n \"passed\": " << report.Count(Verdict::Pass)
        << ", \"failed\": " << report.Count(Verdict::Fail) << "}\n";
}

}  // namespace tessaryn::check
