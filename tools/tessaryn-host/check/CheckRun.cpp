// Runs check's probes in turn, records their verdicts, and reads the records for info.
#include "check/CheckRun.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>

#include "check/FunctionCheck.h"
#include "check/Prober.h"
#include "check/RerunCommand.h"
#include "probe/ProbeProcess.h"
#include "probe/ProbeReach.h"
#include "standin/HostError.h"
#include "standin/Names.h"
#include "standin/PluginFile.h"
#include "text/InputError.h"
#include "text/MessageText.h"

namespace tessaryn::check {

namespace {

RecordsRead LoadRecords(Prober& prober, std::optional<std::string>& tableAddress) {
    RecordsRead read;
    ProbeRequest request;
    request.kind = ProbeKind::Load;
    const ProbeEnd end = prober.Run(request, "the load probe", [&](const Message& message) {
        const std::vector<std::string>& f = message.fields;
        if (message.word == "info") {
            std::memcpy(&read.records.info, f[1].data(), sizeof(PluginInfo));
            read.infoRead = true;
        } else if (message.word == "table") {
            read.records.table.pointerNull = f[1] == "1";
            read.records.table.count = static_cast<int32_t>(std::stol(f[2].substr(0, 11)));
            read.tableRead = true;
        } else if (message.word == "entry") {
            standin::EntryCopy entry;
            entry.nameNull = f[2] == "1";
            entry.nameTerminated = f[3] == "1";
            entry.name = f[4];
            entry.routineNull = f[5] == "1";
            entry.reservedZero = f[6] == "1";
            entry.arrays = static_cast<uint8_t>(Number(f[7]).value_or(0));
            entry.numbers = static_cast<uint8_t>(Number(f[8]).value_or(0));
            read.records.table.entries.push_back(entry);
        } else if (message.word == "fail" && message.property == Property::TableAddress) {
            tableAddress = message.Detail();
        } else if (message.word == "refused") {
            read.refusal = f[1];
        }
    });
    if (end.how == ProbeEnd::How::Faulted && end.property == Property::Table) {
        read.tableFailure = "function table entry " +
                            std::to_string(read.records.table.entries.size() + 1) +
                            " cannot be read: " + end.detail;
    } else if (end.how == ProbeEnd::How::Faulted && end.property == Property::TableAddress) {
        tableAddress = end.detail;
    } else if (end.Early()) {
        read.loadFailure = LoadFailure(end);
    }
    read.output = prober.Output();
    read.leftProcesses = prober.LeftProcesses();
    return read;
}

std::string Joined(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& problem : problems) {
        text += (text.empty() ? "" : "; ") + problem;
    }
    return text;
}

// A probe of one of the plug-in's own properties: passes unless its messages or a fault at its
// guards say otherwise; any other early end fails it with the probe's description. Once it has
// run to its end, the property is `settled`.
void RunPluginProbe(Prober& prober, ReportGroup& group, ProbeKind kind, Property property,
                    std::set<Property>& settled) {
    ProbeRequest request;
    request.kind = kind;
    const ProbeEnd end = prober.Run(request, std::string("the ") + NameOf(property) + " probe",
                                    [&](const Message& m) {
                                        if (m.word == "fail") {
                                            group.Record(m.property, Verdict::Fail, "", m.Detail());
                                        }
                                    });
    if (end.Early()) {
        group.Record(property, Verdict::Fail, "", end.detail);
    }
    settled.insert(property);
}

// The functions the selection names: all of them when it names none. Throws InputError listing
// the table's functions when it names one the table lacks.
std::vector<Function> Selected(const std::vector<Function>& functions,
                               const CheckSelection& selection) {
    if (selection.function.empty()) {
        return functions;
    }
    std::vector<Function> selected;
    std::vector<std::string> names;
    for (const Function& function : functions) {
        if (standin::SameNameIgnoringCase(function.name, selection.function)) {
            selected.push_back(function);
        }
        names.push_back(function.name);
    }
    if (selected.empty()) {
        throw tool::InputError("the plug-in has no function named " + selection.function + "; " +
                               (names.empty() ? std::string("its table has none")
                                              : "its functions are " + tool::NameList(names)));
    }
    return selected;
}

// What the choice left out is skipped as such, whatever its probes found on the way; a function
// not chosen is left out whole.
void LeaveOut(ReportGroup& group, const PropertyChoice& choice, bool wholeGroup = false) {
    for (const PropertyResult& result : group.properties) {
        if (wholeGroup) {
            group.LeaveOut(result.property, kOtherFunction);
        } else if (!choice.Chosen(result.property)) {
            group.LeaveOut(result.property, kNotChosen);
        }
    }
}

// Each probe's time goes to the group it was run for and to the properties it judged (JudgedBy):
// a function's calls are timed in its group, the probes of the plug-in in the plug-in's group.
// host-state and processes, which every probe judges, take every probe's time.
void AddTimes(const std::vector<ProbeTime>& times, ReportGroup& plugin,
              std::vector<ReportGroup>& functions, const std::vector<Function>& table) {
    for (const ProbeTime& probe : times) {
        const bool ofFunction = probe.kind != ProbeKind::Load &&
                                probe.kind != ProbeKind::InfoBounds &&
                                probe.kind != ProbeKind::SiteBounds;
        ReportGroup* group = &plugin;
        for (size_t k = 0; ofFunction && k < table.size() && k < functions.size(); ++k) {
            if (table[k].index == probe.function) {
                group = &functions[k];
            }
        }
        group->time += probe.taken;
        for (const Property property : JudgedBy(probe.kind)) {
            ReportGroup& judged = TextOf(property).scope == PropertyScope::Plugin ? plugin : *group;
            judged.At(property).time += probe.taken;
        }
        plugin.At(Property::HostState).time += probe.taken;
        plugin.At(Property::Processes).time += probe.taken;
    }
}

// A check that its time limit ended says so, beside the properties it skipped.
void Unfinished(CheckReport& report) {
    report.unfinished = true;
    report.notes.emplace_back(kUnfinishedNote);
}

// A failure of the plug-in's own properties is made again by their probes.
void AddReruns(const CheckSettings& settings, ReportGroup& plugin) {
    for (PropertyResult& result : plugin.properties) {
        if (result.verdict == Verdict::Fail) {
            result.rerun = PropertyRerun(settings, "", {result.property});
        }
    }
}

}  // namespace

RecordsRead ReadRecords(CheckSettings settings) {
    const standin::PluginFile file(settings.pluginPath);
    settings.pluginFile = file.Descriptor();
    settings.token = NewToken();
    PrepareProbing();
    Prober prober(settings, nullptr, nullptr);
    std::optional<std::string> tableAddress;
    return LoadRecords(prober, tableAddress);
}

CheckReport RunCheck(CheckSettings settings, const CheckBudget& budget,
                     const CheckSelection& selection) {
    const PropertyChoice& choice = selection.properties;
    const Clock::time_point started = Clock::now();
    const standin::PluginFile file(settings.pluginPath);
    settings.pluginFile = file.Descriptor();
    settings.token = NewToken();
    PrepareProbing();
    CheckReport report{
        settings.pluginPath, settings.seed, settings.threads, settings.level, {}, {}};
    ReportGroup plugin("Plug-in", PropertyScope::Plugin);
    Prober prober(settings, &plugin, &report.notes, &budget);
    std::vector<ReportGroup> functions;
    std::vector<Function> table;
    // The report as it stands, once the groups have what was left out and the probes' times.
    const auto finished = [&] {
        if (selection.call && selection.call->inProcess) {
            report.notes.emplace_back(
                "the call was made in this process (--in-process), outside the probe's sandbox: "
                "its verdict is advisory");
        }
        LeaveOut(plugin, choice);
        AddReruns(settings, plugin);
        AddTimes(prober.Times(), plugin, functions, table);
        report.groups.push_back(plugin);
        report.groups.insert(report.groups.end(), functions.begin(), functions.end());
        report.time = std::chrono::duration_cast<Milliseconds>(Clock::now() - started);
        return report;
    };

    std::optional<std::string> tableAddress;
    RecordsRead read;
    try {
        read = LoadRecords(prober, tableAddress);
    } catch (const TimeLimitReached& reached) {
        // Nothing is known of the functions of a table that was not read.
        plugin.SkipPassing(reached.detail);
        Unfinished(report);
        return finished();
    }
    // A refused file whose load-time code left nothing behind is refused as any input is.
    if (!read.refusal.empty() && report.notes.empty() && read.leftProcesses.empty()) {
        throw standin::HostError(read.refusal);
    }
#if !defined(_WIN32)
    for (std::string note : {ProbeReachNote(), IsolationNote(settings.isolation)}) {
        if (!note.empty()) {
            report.notes.push_back(std::move(note));
        }
    }
#endif
    report.refused = !read.refusal.empty();
    if (!read.loadFailure.empty() || report.refused) {
        plugin.Record(Property::Load, Verdict::Fail, "",
                      report.refused ? read.refusal : read.loadFailure);
        plugin.SkipPassing("not checked: the plug-in does not load", {Property::Processes});
        return finished();
    }
    const std::vector<std::string> infoProblems = standin::InfoProblems(read.records.info);
    if (!infoProblems.empty()) {
        plugin.Record(Property::InfoRecord, Verdict::Fail, "", Joined(infoProblems));
    }
    std::vector<std::string> tableProblems = standin::TableProblems(read.records.table);
    if (!read.tableFailure.empty()) {
        tableProblems.push_back(read.tableFailure);
    }
    if (!tableProblems.empty()) {
        plugin.Record(Property::Table, Verdict::Fail, "", Joined(tableProblems));
    }
    if (tableAddress) {
        plugin.Record(Property::TableAddress, Verdict::Fail, "", *tableAddress);
    }
    // What the load probe alone judges; every probe may still fail the others.
    std::set<Property> settled = {Property::InfoRecord, Property::Table};
    // A table that cannot be read whole is not called.
    if (read.tableFailure.empty()) {
        table = Functions(read.records.table);
    }
    const std::vector<Function> selected = Selected(table, selection);
    try {
        for (const auto& [kind, property] :
             {std::pair(ProbeKind::InfoBounds, Property::InfoBounds),
              std::pair(ProbeKind::SiteBounds, Property::SiteBounds)}) {
            if (choice.Needs(kind)) {
                RunPluginProbe(prober, plugin, kind, property, settled);
            }
        }
    } catch (const TimeLimitReached&) {
        // The functions' checks, each of which meets the limit at once, mark their properties.
    }
    for (const Function& function : table) {
        const bool chosen = std::any_of(selected.begin(), selected.end(), [&](const Function& f) {
            return f.index == function.index;
        });
        if (chosen) {
            functions.push_back(
                CheckFunction(settings, prober, plugin, function, choice, selection.call));
            LeaveOut(functions.back(), choice);
        } else {
            functions.emplace_back(FunctionTitle(function), PropertyScope::Function);
            LeaveOut(functions.back(), choice, true);
        }
    }
    if (prober.Unfinished()) {
        plugin.SkipPassing(*prober.Unfinished(), settled);
        Unfinished(report);
    }
    return finished();
}

}  // namespace tessaryn::check