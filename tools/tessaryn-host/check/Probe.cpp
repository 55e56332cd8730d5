// What each probe does inside its process, and the passes and faults it reports.
#include "check/Probe.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "check/CallCases.h"
#include "check/CheckHost.h"
#include "check/RoutineCall.h"
#include "host/EntryPoints.h"
#include "probe/Channel.h"
#include "probe/FaultWatch.h"
#include "probe/HostState.h"
#include "standin/HostError.h"
#include "standin/Plugin.h"
#include "standin/PluginLibrary.h"
#include "standin/RecordRules.h"
#include "support/Counted.h"
#include "system/EndProcess.h"
#include "text/InputError.h"

namespace tessaryn::check {

namespace {

// GetFunctionTable calls in a row that must all give the same table.
constexpr int kTableCalls = 64;
// The threads probe repeats rounds until this many calls were seen to overlap a call of other
// arguments, or until kThreadsBudget is spent: then too few overlapped to tell.
constexpr size_t kWantedOverlaps = 2000;
constexpr std::chrono::seconds kThreadsBudget{10};
// Each thread makes at least this many calls a round, going round its calls again when it has
// fewer, so that short calls still meet.
constexpr size_t kCallsPerThread = 96;

std::string Hex(const void* pointer) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

// The services records that stay for the whole probe, one with the host's services and one
// whose slots are all null. Their storage is roomy: a plug-in that reads past the 80 bytes
// breaks site-bounds alone, not every probe that hands it a record.
struct RoomySite {
    SiteInterface site;
    unsigned char slack[256];
};
RoomySite g_site{standin::HostSite(), {}};
RoomySite g_nullSite{};

void Pass(Property property) {
    Send({"pass", PropertyField(property)});
}

void Fail(Property property, const std::string& where, Placement placement,
          const std::string& detail) {
    Send({"fail", PropertyField(property), where,
          placement == Placement::StartAtGuard ? "start" : "end", detail});
}

void Start(size_t index, Placement placement) {
    Send({"start", std::to_string(index), placement == Placement::StartAtGuard ? "start" : "end"});
}

// The entry point named `stage`, called while the crash property is `property`; an exception
// that leaves it ends the probe with a fault of that property.
template <typename Call>
auto Guarded(Property property, const char* stage, Call call) {
    SetCrashProperty(property, stage);
    try {
        return call();
    } catch (const std::exception& error) {
        const std::string detail = std::string(stage) + " threw an exception: " + error.what();
        SendFault(property, detail.data(), detail.size());
    } catch (...) {
        const std::string detail =
            std::string(stage) + " threw something that is not a standard exception";
        SendFault(property, detail.data(), detail.size());
    }
    tool::EndProcess(3);
}

struct Table {
    FunctionEntry* entries = nullptr;
    int32_t count = 0;
};

class Loaded {
  public:
    // Throws HostError when the loader refuses the file or it lacks an entry point.
    explicit Loaded(const CheckSettings& settings)
        : library_(
              (SetCrashProperty(Property::Load, "loading the library"),
               std::make_unique<standin::PluginLibrary>(settings.pluginPath, settings.pluginFile))),
          exports_(standin::ResolveExports(*library_)) {}

    const standin::PluginExports& exports() const { return exports_; }

    // The record as GetPluginInfo leaves it. The host's buffer is roomy: a plug-in that writes
    // past the 152 bytes breaks info-bounds alone, not every probe that reads the record.
    PluginInfo ReadInfo() const {
        alignas(8) static unsigned char buffer[4096];
        std::memset(buffer, 0xFF, sizeof buffer);
        Guarded(Property::Load, kEntryPointNames[kGetPluginInfoEntry],
                [&] { return exports_.GetPluginInfo(reinterpret_cast<PluginInfo*>(buffer)); });
        PluginInfo info;
        std::memcpy(&info, buffer, sizeof info);
        return info;
    }

    void Init() const {
        Guarded(Property::Load, kEntryPointNames[kInitEntry], [&] { return exports_.Init(); });
        ReadBackHostState("after Init");
    }

    void Site(Services services) const {
        const SiteInterface* site = services == Services::Given ? &g_site.site : &g_nullSite.site;
        if (services != Services::Before) {
            Guarded(Property::Load, kEntryPointNames[kSetSiteInterfaceEntry],
                    [&] { return exports_.SetSiteInterface(site); });
        }
    }

    Table GetTable(Property property) const {
        Table table;
        table.count = Guarded(property, kEntryPointNames[kGetFunctionTableEntry],
                              [&] { return exports_.GetFunctionTable(&table.entries); });
        return table;
    }

    // The host's order of set-up, with the services the probe calls for.
    const FunctionEntry& SetUp(Services services, int function) {
        ReadInfo();
        Init();
        Site(services);
        Remember(GetTable(Property::Load));
        SetCrashProperty(Property::Returns);
        return first_.entries[function];
    }

    // Keeps a readable table as GetFunctionTable first gave it, its entries included.
    void Remember(const Table& table) {
        first_ = table;
        snapshot_.assign(reinterpret_cast<const char*>(table.entries),
                         static_cast<size_t>(table.count) * sizeof(FunctionEntry));
    }

    // How a later call's table differs from the first one; empty when it does not.
    std::string Change(const Table& now) const {
        const bool same = now.entries == first_.entries && now.count == first_.count;
        if (same && std::memcmp(now.entries, snapshot_.data(), snapshot_.size()) == 0) {
            return "";
        }
        return "GetFunctionTable gave " + Hex(now.entries) + " with " +
               support::Counted(now.count, "entry", "entries") +
               (same ? ", and other entries than on its first call"
                     : ", not " + Hex(first_.entries) + " with " + std::to_string(first_.count) +
                           " as on its first call");
    }

    // After a routine call: a table that is no longer the first one breaks table-address,
    // reported once.
    void CompareTable(const std::string& where, Placement placement) {
        if (tableChanged_) {
            return;
        }
        const std::string change = Change(GetTable(Property::TableAddress));
        SetCrashProperty(Property::Returns);
        if (!change.empty()) {
            tableChanged_ = true;
            Fail(Property::TableAddress, where, placement, "after this call " + change);
        }
    }

  private:
    std::unique_ptr<standin::PluginLibrary> library_;
    standin::PluginExports exports_;
    Table first_;
    std::string snapshot_;
    bool tableChanged_ = false;
};

std::string Flag(bool value) {
    return value ? "1" : "0";
}

void LoadProbe(Loaded& plugin) {
    const PluginInfo info = plugin.ReadInfo();
    Send({"info", std::string(reinterpret_cast<const char*>(&info), sizeof info)});
    plugin.Init();
    plugin.Site(Services::Given);
    const Table table = plugin.GetTable(Property::Load);
    Send({"table", Flag(table.entries == nullptr), std::to_string(table.count)});
    if (!standin::EntriesReadable({table.entries == nullptr, table.count, {}})) {
        return;
    }
    SetCrashProperty(Property::Table, "reading the table");
    for (int32_t i = 0; i < table.count; ++i) {
        const standin::EntryCopy entry = standin::CopyEntry(table.entries[i]);
        Send({"entry", std::to_string(i), Flag(entry.nameNull), Flag(entry.nameTerminated),
              entry.name, Flag(entry.routineNull), Flag(entry.reservedZero),
              std::to_string(entry.arrays), std::to_string(entry.numbers)});
    }
    plugin.Remember(table);
    for (int call = 2; call <= kTableCalls; ++call) {
        const Table again = plugin.GetTable(Property::TableAddress);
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

void InfoBoundsProbe(Loaded& plugin) {
    for (Placement placement : {Placement::EndAtGuard, Placement::StartAtGuard}) {
        support::GuardedBuffer record(sizeof(PluginInfo), placement);
        std::memset(record.data(), 0xFF, record.size());
        const WatchedRegion watch(record, Property::InfoBounds, "the 152-byte information record");
        SetCrashProperty(Property::Load, kEntryPointNames[kGetPluginInfoEntry]);
        plugin.exports().GetPluginInfo(record.as<PluginInfo>());
    }
    Pass(Property::InfoBounds);
}

void SiteBoundsProbe(Loaded& plugin) {
    plugin.ReadInfo();
    plugin.Init();
    for (Placement placement : {Placement::EndAtGuard, Placement::StartAtGuard}) {
        support::GuardedBuffer record(sizeof(SiteInterface), placement);
        std::memcpy(record.data(), &g_site.site, sizeof g_site.site);
        const WatchedRegion watch(record, Property::SiteBounds, "the 80-byte services record");
        SetCrashProperty(Property::Load, kEntryPointNames[kSetSiteInterfaceEntry]);
        plugin.exports().SetSiteInterface(record.as<SiteInterface>());
    }
    Pass(Property::SiteBounds);
}

class FunctionProbe {
  public:
    FunctionProbe(Loaded& plugin, const FunctionEntry& entry, const std::vector<CallCase>& cases,
                  Services services)
        : plugin_(plugin),
          entry_(entry),
          cases_(cases),
          services_(services),
          name_(standin::CopyEntry(entry).name) {}

    void Calls(const std::vector<size_t>& list) {
        for (size_t k : list) {
            const std::string where = std::to_string(k);
            Start(k, Placement::EndAtGuard);
            const CallOutcome once =
                CallRoutine(entry_, cases_[k], Placement::EndAtGuard, Prefill::Unwritten, true);
            plugin_.CompareTable(where, Placement::EndAtGuard);
            ReportHostState("after this call", once.stateChange, where, Placement::EndAtGuard);
            if (!once.argumentProblem.empty()) {
                Fail(Property::Bounds, where, Placement::EndAtGuard, once.argumentProblem);
            }
            if (!once.exception.empty()) {
                Fail(Property::Exceptions, where, Placement::EndAtGuard, once.exception);
                continue;
            }
            if (!once.resultProblem.empty()) {
                Fail(Property::Result, where, Placement::EndAtGuard, once.resultProblem);
            }
            if (!once.fillProblem.empty()) {
                Fail(Property::Filled, where, Placement::EndAtGuard, once.fillProblem);
            }
            Start(k, Placement::StartAtGuard);
            const CallOutcome twice =
                CallRoutine(entry_, cases_[k], Placement::StartAtGuard, Prefill::Mixed, true);
            plugin_.CompareTable(where, Placement::StartAtGuard);
            ReportHostState("after this call", twice.stateChange, where, Placement::StartAtGuard);
            if (!twice.argumentProblem.empty()) {
                Fail(Property::Bounds, where, Placement::StartAtGuard, twice.argumentProblem);
            }
            if (!twice.exception.empty()) {
                Fail(Property::Exceptions, where, Placement::StartAtGuard,
                     "on the second call, " + twice.exception);
            } else if (twice.bits != once.bits) {
                Repeat(k, once);
            }
        }
    }

    // Pairs (a, b) of calls of one length: b is made in a's arguments, refilled, and must give
    // what it gives in arguments of its own.
    void Distinct(const std::vector<size_t>& pairs) {
        for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
            const CallCase& first = cases_[pairs[i]];
            const CallCase& second = cases_[pairs[i + 1]];
            Start(pairs[i + 1], Placement::EndAtGuard);
            CallArguments reused(entry_, first.length, Placement::EndAtGuard);
            reused.Fill(first);
            reused.Call(entry_);
            reused.Fill(second);
            const CallOutcome refilled = reused.Call(entry_);
            const CallOutcome fresh = CallRoutine(entry_, second, Placement::EndAtGuard);
            if (refilled.bits != fresh.bits) {
                Fail(Property::DistinctInputs, std::to_string(pairs[i + 1]), Placement::EndAtGuard,
                     "made where the arguments of " + Describe(pairs[i]) +
                         " were, refilled, it gave other bits than in arguments of its own");
                return;
            }
        }
        Pass(Property::DistinctInputs);
    }

    // With `serialRounds` above 0, the same rounds made one thread after the other instead,
    // each call announced: a fault that shows there is no fault of calls at once.
    void Threads(const std::vector<size_t>& selected, int threadCount, size_t serialRounds);

    void Copy(const std::vector<size_t>& selected) {
        for (size_t k : selected) {
            const Placement placement =
                k % 2 == 0 ? Placement::EndAtGuard : Placement::StartAtGuard;
            Start(k, placement);
            CallRoutine(entry_, cases_[k], placement);
        }
    }

  private:
    // The second call gave other bits: when a third, whose result arrays hold what the
    // first's did, gives the first's bits, the routine read its result before writing it.
    void Repeat(size_t k, const CallOutcome& once) {
        const std::string where = std::to_string(k);
        if (CallRoutine(entry_, cases_[k], Placement::EndAtGuard).bits == once.bits) {
            Fail(Property::Filled, where, Placement::StartAtGuard,
                 "gave other bits when its result arrays held other values before the call: it "
                 "reads result elements before writing them");
        } else {
            Fail(Property::Repeatable, where, Placement::StartAtGuard,
                 "the second call gave other bits than the first");
        }
    }

    std::string Describe(size_t k) const {
        return DescribeCall(name_, entry_.arrayArgCount, cases_[k], services_,
                            Placement::EndAtGuard);
    }

    Loaded& plugin_;
    const FunctionEntry& entry_;
    const std::vector<CallCase>& cases_;
    Services services_;
    std::string name_;
};

// One call made in a round of the threads probe: when it began and ended on the round's
// clock of events, and which of the kept calls it was.
struct TimedCall {
    uint64_t begin;
    uint64_t end;
    size_t kept;
};

void FunctionProbe::Threads(const std::vector<size_t>& selected, int threadCount,
                            size_t serialRounds) {
    // What each call gives alone; a call that is not repeatable here is left out.
    std::vector<size_t> kept;
    std::vector<std::vector<uint32_t>> serial;
    for (size_t k : selected) {
        const CallOutcome once = CallRoutine(entry_, cases_[k], Placement::EndAtGuard);
        const CallOutcome twice = CallRoutine(entry_, cases_[k], Placement::StartAtGuard);
        if (once.exception.empty() && twice.exception.empty() && once.bits == twice.bits) {
            kept.push_back(k);
            serial.push_back(once.bits);
        }
    }
    if (kept.empty()) {
        Send({"skip", PropertyField(Property::Threads), "no call gave the same bits twice alone"});
        return;
    }
    const size_t threads = static_cast<size_t>(threadCount);
    // Every thread's arguments stay where they are for the whole probe, so that no call meets
    // another call's arguments at the same address.
    std::vector<std::vector<std::unique_ptr<CallArguments>>> arguments(threads);
    for (size_t t = 0; t < threads; ++t) {
        for (size_t i = 0; i < kept.size(); ++i) {
            const size_t at = (i + t * kept.size() / threads) % kept.size();
            const Placement placement =
                i % 2 == 0 ? Placement::EndAtGuard : Placement::StartAtGuard;
            arguments[t].push_back(
                std::make_unique<CallArguments>(entry_, cases_[kept[at]].length, placement));
            arguments[t].back()->Fill(cases_[kept[at]]);
        }
    }
    bool resultsDiffer = false;
    for (const std::vector<uint32_t>& bits : serial) {
        resultsDiffer = resultsDiffer || bits != serial.front();
    }

    const size_t perThread = std::max(kept.size(), kCallsPerThread);
    if (serialRounds > 0) {
        SetCrashProperty(Property::Returns);
        for (size_t round = 0; round < serialRounds; ++round) {
            for (size_t t = 0; t < threads; ++t) {
                for (size_t n = 0; n < perThread; ++n) {
                    const size_t i = n % kept.size();
                    const size_t at = (i + t * kept.size() / threads) % kept.size();
                    Start(kept[at], arguments[t][i]->placement());
                    arguments[t][i]->Call(entry_);
                }
            }
        }
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + kThreadsBudget;
    size_t overlaps = 0;
    int round = 0;
    std::string mismatch;
    while (mismatch.empty() && overlaps < kWantedOverlaps &&
           std::chrono::steady_clock::now() < deadline) {
        std::atomic<size_t> arrived(0);
        std::atomic<uint64_t> clock(0);
        std::vector<std::vector<TimedCall>> timed(threads);
        std::vector<size_t> differing;
        std::mutex lock;
        std::vector<std::thread> workers;
        for (size_t t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                // A barrier: every thread starts its calls once all of them are running.
                arrived.fetch_add(1);
                while (arrived.load() < threads) {
                    std::this_thread::yield();
                }
                for (size_t n = 0; n < perThread; ++n) {
                    const size_t i = n % kept.size();
                    const size_t at = (i + t * kept.size() / threads) % kept.size();
                    const uint64_t begin = clock.fetch_add(1);
                    const CallOutcome outcome = arguments[t][i]->Call(entry_);
                    const uint64_t end = clock.fetch_add(1);
                    timed[t].push_back({begin, end, at});
                    if (outcome.bits != serial[at]) {
                        const std::lock_guard<std::mutex> guard(lock);
                        differing.push_back(at);
                    }
                }
            });
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
        // A call overlapped when another thread's call began before it ended and ended after it
        // began; only one with other arguments' bits could have disturbed it visibly.
        for (size_t t = 0; t < threads; ++t) {
            for (const TimedCall& call : timed[t]) {
                bool overlapped = false;
                for (size_t u = 0; u < threads && !overlapped; ++u) {
                    for (size_t j = 0; u != t && j < timed[u].size() && !overlapped; ++j) {
                        const TimedCall& other = timed[u][j];
                        overlapped = other.begin < call.end && call.begin < other.end &&
                                     (!resultsDiffer || serial[other.kept] != serial[call.kept]);
                    }
                }
                overlaps += overlapped ? 1 : 0;
            }
        }
        // A call that differs again when made alone is not repeatable, which is another
        // property; only one that still gives its bits alone was disturbed by the others.
        std::sort(differing.begin(), differing.end());
        differing.erase(std::unique(differing.begin(), differing.end()), differing.end());
        for (size_t at : differing) {
            if (mismatch.empty() &&
                CallRoutine(entry_, cases_[kept[at]], Placement::EndAtGuard).bits == serial[at]) {
                mismatch = "made on " + std::to_string(threads) +
                           " threads at once the call gave other bits than alone (round " +
                           std::to_string(round + 1) + ")";
                Fail(Property::Threads, std::to_string(kept[at]), Placement::EndAtGuard, mismatch);
            }
        }
        Send({"round", std::to_string(round)});
        ++round;
    }
    if (mismatch.empty() && overlaps < kWantedOverlaps) {
        Send({"skip", PropertyField(Property::Threads),
              "only " + std::to_string(overlaps) + " calls overlapped in " +
                  std::to_string(kThreadsBudget.count()) + " s of rounds, fewer than " +
                  std::to_string(kWantedOverlaps) + ": too few to tell"});
    } else if (mismatch.empty()) {
        Pass(Property::Threads);
    }
}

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
    FunctionProbe(plugin, entry, cases, Services::Given).Copy(selected);
}

std::vector<size_t> Range(size_t first, size_t count) {
    std::vector<size_t> list;
    for (size_t k = first; k < count; ++k) {
        list.push_back(k);
    }
    return list;
}

void RunProbeKind(const CheckSettings& settings, const ProbeRequest& request) {
    KeepHostState();
    // Whether the file is a plug-in is the loader's answer, as in `run`: a refusal ends the
    // probe with it, for the checker to refuse the file in its words.
    std::unique_ptr<Loaded> loaded;
    try {
        loaded = std::make_unique<Loaded>(settings);
    } catch (const standin::HostError& refusal) {
        Send({"refused", refusal.what()});
        return;
    }
    Loaded& plugin = *loaded;
    ReadBackHostState("after loading the library");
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
    const FunctionEntry& entry = plugin.SetUp(services, request.function);
    Send({"loaded"});
    SetCrashProperty(CrashProperty(request.kind));
    const std::vector<CallCase> cases =
        BuildCases(entry.numberArgCount, settings.seed,
                   request.kind == ProbeKind::Calls ? request.services : Services::Given);
    FunctionProbe probe(plugin, entry, cases, request.services);
    switch (request.kind) {
        case ProbeKind::Calls:
            probe.Calls(request.cases.empty() ? Range(request.first, cases.size()) : request.cases);
            return;
        case ProbeKind::Distinct:
            probe.Distinct(request.cases);
            return;
        case ProbeKind::Threads:
            probe.Threads(request.cases, settings.threads, request.first);
            return;
        default:
            CopyProbe(plugin, entry, cases, request.cases);
    }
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

int RunProbe(const CheckSettings& settings, const ProbeRequest& request) {
    InstallFaultReports(Property::Load);
    Send({"ready"});
    // A probe that cannot run (the library lacks an entry point after all) breaks load.
    try {
        RunProbeKind(settings, request);
        ReadBackHostState("at the end of the probe");
    } catch (const std::exception& error) {
        const std::string detail = std::string("the probe could not run: ") + error.what();
        SendFault(Property::Load, detail.data(), detail.size());
        return 2;
    }
    Send({"end"});
    return 0;
}

}  // namespace tessaryn::check
