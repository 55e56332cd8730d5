// What each probe does inside its process, and the passes and faults it reports.
#include "check/Probe.h"

#include <cstring>

#include "check/CallCases.h"
#include "check/FunctionProbe.h"
#include "check/ProbedPlugin.h"
#include "host/EntryPoints.h"
#include "probe/FaultWatch.h"
#include "probe/HostState.h"
#include "probe/MemoryLimit.h"
#include "probe/ReturnedArrays.h"
#include "standin/HostError.h"
#include "standin/RecordRules.h"

namespace tessaryn::check {

namespace {

// GetFunctionTable calls in a row that must all give the same table.
constexpr int kTableCalls = 64;

std::string Flag(bool value) {
    return value ? "1" : "0";
}

// Each result is sent as soon as it is known, before the next call into the plug-in, so a later
// fault does not lose what was already read.
void LoadProbe(Loaded& plugin) {
    const PluginInfo info = plugin.ReadInfo();
    // The record goes out as raw bytes. The explicit length keeps its zero bytes, at which a plain
    // C string would stop.
    Send({"info", std::string(reinterpret_cast<const char*>(&info), sizeof info)});
    plugin.Init();
    plugin.Site(Services::Given);
    const Table table = plugin.GetTable(Property::Load);
    Send({"table", Flag(table.entries == nullptr), std::to_string(table.count)});
    // The null flag and count are already sent, which is enough to judge such a table. Going on
    // would read entries that are not there.
    if (!standin::EntriesReadable({table.entries == nullptr, table.count, {}})) {
        return;
    }
    // From here the probe itself reads the plug-in's memory, so a fault is put down to the table
    // and no longer to loading.
    SetCrashProperty(Property::Table, "reading the table");
    for (int32_t i = 0; i < table.count; ++i) {
        const standin::EntryCopy entry = standin::CopyEntry(table.entries[i]);
        Send({"entry", std::to_string(i), Flag(entry.nameNull), Flag(entry.nameTerminated),
              entry.name, Flag(entry.routineNull), Flag(entry.reservedZero),
              std::to_string(entry.arrays), std::to_string(entry.numbers)});
    }
    // Copies the entries' bytes, so it must come after the check that they can be read, and before
    // the first use of Change.
    plugin.Remember(table);
    // Counting starts at 2 because the call above was the first; 63 more follow.
    for (int call = 2; call <= kTableCalls; ++call) {
        const Table again = plugin.GetTable(Property::TableAddress);
        // The comparison reads the entries again, and a fault there means that the table did not
        // stay readable where it was.
        SetCrashProperty(Property::TableAddress, "comparing the table");
        const std::string change = plugin.Change(again);
        if (!change.empty()) {
            Fail(Property::TableAddress, "-", Placement::EndAtGuard,
                 "on call " + std::to_string(call) + " " + change);
            return;
        }
    }
    Pass(Property::TableAddress);
}

// Each round puts the guard on another side of the record, so an access past its end and one
// before its start are both caught. Such an access ends the probe, so the pass is reached only
// when neither round had one.
void InfoBoundsProbe(Loaded& plugin) {
    for (Placement placement : {Placement::EndAtGuard, Placement::StartAtGuard}) {
        support::GuardedBuffer record(sizeof(PluginInfo), placement);
        std::memset(record.data(), 0xFF, record.size());
        // Faults in the watched region count as InfoBounds, while the crash property set next
        // covers faults elsewhere during the call. Declared after the record, the watch is also
        // destroyed before it.
        const WatchedRegion watch(record, Property::InfoBounds, "the 152-byte information record");
        SetCrashProperty(Property::Load, kEntryPointNames[kGetPluginInfoEntry]);
        plugin.exports().GetPluginInfo(record.as<PluginInfo>());
    }
    Pass(Property::InfoBounds);
}

// Unlike GetPluginInfo, SetSiteInterface is called only after the information and Init calls, the
// same order as in SetUp.
void SiteBoundsProbe(Loaded& plugin) {
    plugin.ReadInfo();
    plugin.Init();
    for (Placement placement : {Placement::EndAtGuard, Placement::StartAtGuard}) {
        support::GuardedBuffer record(sizeof(SiteInterface), placement);
        // Only the record itself is copied, without the room that follows it in g_site, so that
        // reading beyond it meets the guard.
        std::memcpy(record.data(), &g_site.site, sizeof g_site.site);
        const WatchedRegion watch(record, Property::SiteBounds, "the 80-byte services record");
        SetCrashProperty(Property::Load, kEntryPointNames[kSetSiteInterfaceEntry]);
        plugin.exports().SetSiteInterface(record.as<SiteInterface>());
    }
    Pass(Property::SiteBounds);
}

// The order matters: hand over the record, let SetSiteInterface return, take away access, then
// call the routines. A plug-in that kept the pointer instead of a copy faults on its next use, and
// the watch names the cause.
void CopyProbe(Loaded& plugin, const FunctionEntry& entry, const std::vector<CallCase>& cases,
               const std::vector<size_t>& selected) {
    support::GuardedBuffer record(sizeof(SiteInterface));
    std::memcpy(record.data(), &g_site.site, sizeof g_site.site);
    Guarded(Property::Load, kEntryPointNames[kSetSiteInterfaceEntry],
            [&] { return plugin.exports().SetSiteInterface(record.as<SiteInterface>()); });
    SetCrashProperty(Property::Returns);
    // The host frees its record once SetSiteInterface returns.
    record.Protect(support::GuardedBuffer::Access::None);
    const WatchedRegion watch(record, Property::SiteCopy,
                              "the services record, which the host freed after SetSiteInterface");
    // The record and the watch must stay alive until these calls are done.
    FunctionProbe(plugin, entry, cases, Services::Given).Copy(selected);
}

// The second argument is the end of the range, not its length: Range(2, 5) gives 2, 3, 4. A start
// at or past the end gives an empty list.
std::vector<size_t> Range(size_t first, size_t count) {
    std::vector<size_t> list;
    for (size_t k = first; k < count; ++k) {
        list.push_back(k);
    }
    return list;
}

// The first three kinds make their own set-up calls, as those calls are what they test. The others
// need a function's entry and share the set-up below.
void ProbeLoaded(Loaded& plugin, const CheckSettings& settings, const ProbeRequest& request) {
    switch (request.kind) {
        case ProbeKind::Load:
            LoadProbe(plugin);
            return;
        case ProbeKind::InfoBounds:
            InfoBoundsProbe(plugin);
            return;
        case ProbeKind::SiteBounds:
            SiteBoundsProbe(plugin);
            return;
        default:
            break;
    }
    // The copy probe hands over its services record itself, once the plug-in is set up.
    const Services services = request.kind == ProbeKind::Copy ? Services::Before : request.services;
    // The entry lies in the plug-in's own table, so it may be used only while the library is
    // loaded.
    const FunctionEntry& entry = plugin.SetUp(services, request.function);
    Send({"loaded"});
    SetCrashProperty(CrashProperty(request.kind));
    // Case numbers in the request are indexes into this list, so whoever chose them must have
    // counted over the same cases. Only the Calls kind builds them for the requested services.
    const std::vector<CallCase> cases = BuildCases(
        entry.numberArgCount, settings.seed,
        request.kind == ProbeKind::Calls ? request.services : Services::Given, settings.level);
    FunctionProbe probe(plugin, entry, cases, request.services);
    switch (request.kind) {
        case ProbeKind::Calls:
            // An empty list means every case from the request's first on: with first 10 and 40
            // cases, 10 to 39 are called.
            probe.Calls(request.cases.empty() ? Range(request.first, cases.size()) : request.cases,
                        request.firstOnly);
            return;
        case ProbeKind::Distinct:
            probe.Distinct(request.cases);
            return;
        case ProbeKind::Threads:
            // For this kind the request's first field carries the number of serial rounds, not a
            // case number.
            probe.Threads(request.cases, settings.threads, request.first, settings.level);
            return;
        case ProbeKind::Memory:
            // With an empty list, at() throws, and RunProbeHere reports that as a fault of load
            // instead of reading past the list.
            probe.Memory(request.cases.at(0), settings.level);
            return;
        default:
            CopyProbe(plugin, entry, cases, request.cases);
    }
}

void RunProbeKind(const CheckSettings& settings, const ProbeRequest& request) {
    // Taken before the library is loaded, so that changes made by its loading code show in the
    // read-back that follows.
    KeepHostState();
    // Whether the file is a plug-in is the loader's answer, as in `run`: a refusal ends the
    // probe with it, for the checker to refuse the file in its words.
    std::unique_ptr<Loaded> loaded;
    // Only the loading is inside this block, so a HostError from a later step is not mistaken for
    // a refusal of the file.
    try {
        loaded = std::make_unique<Loaded>(settings);
    } catch (const standin::HostError& refusal) {
        // Returning normally lets RunProbeHere finish as usual: a refused file still ends with the
        // end message and status 0.
        Send({"refused", refusal.what()});
        return;
    }
    ReadBackHostState("after loading the library");
    ProbeLoaded(*loaded, settings, request);
    // While the library is still loaded: its threads run its code.
    AwaitPluginThreads();
}

}  // namespace

Property CrashProperty(ProbeKind kind) {
    switch (kind) {
        case ProbeKind::Load:
            return Property::Load;
        case ProbeKind::InfoBounds:
            return Property::InfoBounds;
        case ProbeKind::SiteBounds:
            return Property::SiteBounds;
        case ProbeKind::Threads:
            return Property::Threads;
        default:
            return Property::Returns;
    }
}

// The memory limit and the fault reports must be in place before any code of the library runs, and
// loading it already runs some.
int RunProbe(const CheckSettings& settings, const ProbeRequest& request) {
    LimitProbeMemory();
    InstallFaultReports(Property::Load);
    return RunProbeHere(settings, request);
}

int RunProbeHere(const CheckSettings& settings, const ProbeRequest& request) {
    Send({"ready"});
    // A probe that cannot run (the library lacks an entry point after all) breaks load.
    try {
        RunProbeKind(settings, request);
        // The library's owner is local to RunProbeKind, so it has been destroyed by now, and the
        // last read-back also covers what unloading changed.
        LibraryUnloaded();
        ReadBackHostState("at the end of the probe");
    } catch (const std::exception& error) {
        const std::string detail = std::string("the probe could not run: ") + error.what();
        SendFault(Property::Load, detail.data(), detail.size());
        // No end message is sent on this path, so a probe that could not run differs from a
        // finished one both in its messages and in its status.
        return 2;
    }
    Send({"end"});
    return 0;
}

}  // namespace tessaryn::check
