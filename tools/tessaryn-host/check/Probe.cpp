#include "check/Probe.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>

#include "check/Channel.h"
#include "check/CheckHost.h"
#include "check/FaultWatch.h"
#include "check/RoutineCall.h"
#include "standin/HostError.h"
#include "standin/Names.h"
#include "standin/Plugin.h"
#include "standin/PluginLibrary.h"
#include "text/InputError.h"

namespace tessaryn::check {

namespace {

constexpr const char* kKinds[] = {"info-record", "info-bounds", "site-bounds", "table",
                                  "calls",       "threads",     "copy"};
constexpr const char* kServices[] = {"given", "before", "null"};
// Longer names than this count as unterminated.
constexpr size_t kLongestName = 1000;
constexpr int kRounds = 8;

template <size_t N>
int IndexOf(const char* const (&words)[N], const std::string& word) {
    for (size_t i = 0; i < N; ++i) {
        if (word == words[i]) {
            return static_cast<int>(i);
        }
    }
    throw tool::InputError("not a probe: " + word);
}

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

// The record as GetPluginInfo leaves it. The host's buffer is roomy: a plug-in that writes past
// the 152 bytes breaks info-bounds alone, not every probe that reads the record first.
PluginInfo ReadInfo(const standin::PluginExports& exports) {
    alignas(8) unsigned char buffer[4096];
    std::memset(buffer, 0xFF, sizeof buffer);
    exports.GetPluginInfo(reinterpret_cast<PluginInfo*>(buffer));
    PluginInfo info;
    std::memcpy(&info, buffer, sizeof info);
    return info;
}

struct Loaded {
    standin::PluginLibrary library;
    standin::PluginExports exports;

    explicit Loaded(const std::string& path)
        : library(path), exports(standin::ResolveExports(library)) {}

    // The host's order of set-up, with the services the probe calls for.
    const FunctionEntry& SetUp(Services services, int function) {
        ReadInfo(exports);
        exports.Init();
        if (services == Services::Given) {
            exports.SetSiteInterface(&g_site.site);
        } else if (services == Services::NullSlots) {
            exports.SetSiteInterface(&g_nullSite.site);
        }
        FunctionEntry* table = nullptr;
        exports.GetFunctionTable(&table);
        return table[function];
    }
};

void Fail(const std::string& property, const std::string& where, const std::string& detail) {
    Send("fail " + property + " " + where + " " + detail);
}

void InfoRecordProbe(Loaded& plugin) {
    const PluginInfo info = ReadInfo(plugin.exports);
    std::string problem;
    if (info.recordLength != static_cast<int32_t>(sizeof(PluginInfo))) {
        problem = "the record length is " + std::to_string(info.recordLength) + ", not 152";
    } else if (std::memchr(info.name, '\0', sizeof info.name) == nullptr) {
        problem = "the name has no terminating NUL in its 64 bytes";
    } else if (std::memchr(info.vendor, '\0', sizeof info.vendor) == nullptr) {
        problem = "the vendor has no terminating NUL in its 64 bytes";
    }
    if (problem.empty()) {
        Send("pass info-record");
    } else {
        Fail("info-record", "-", problem);
    }
}

void InfoBoundsProbe(Loaded& plugin) {
    for (auto placement : {support::GuardedBuffer::Placement::EndAtGuard,
                           support::GuardedBuffer::Placement::StartAtGuard}) {
        support::GuardedBuffer record(sizeof(PluginInfo), placement);
        std::memset(record.data(), 0xFF, record.size());
        const WatchedRegion watch(record, "info-bounds", "the 152-byte information record");
        plugin.exports.GetPluginInfo(record.as<PluginInfo>());
    }
    Send("pass info-bounds");
}

void SiteBoundsProbe(Loaded& plugin) {
    support::GuardedBuffer record(sizeof(SiteInterface));
    std::memcpy(record.data(), &g_site.site, sizeof g_site.site);
    const WatchedRegion watch(record, "site-bounds", "the 80-byte services record");
    plugin.exports.SetSiteInterface(record.as<SiteInterface>());
    Send("pass site-bounds");
}

// Up to the NUL, control characters shown as '?'; nothing when there is no NUL in reach.
bool ReadName(const char* name, std::string& text) {
    for (size_t k = 0; k < kLongestName; ++k) {
        if (name[k] == '\0') {
            return true;
        }
        text += static_cast<unsigned char>(name[k]) < 0x20 ? '?' : name[k];
    }
    return false;
}

std::string EntryProblem(const FunctionEntry& entry, std::string& name) {
    if (entry.name == nullptr) {
        return "has a null name";
    }
    if (!ReadName(entry.name, name)) {
        return "has a name without a NUL in its first " + std::to_string(kLongestName) + " bytes";
    }
    if (entry.routine == nullptr) {
        return "(" + name + ") has a null routine";
    }
    const uint8_t zero[4] = {};
    if (entry.reserved17 != 0 || entry.reserved19 != 0 ||
        std::memcmp(entry.reserved20, zero, sizeof zero) != 0 || entry.reserved24 != nullptr) {
        return "(" + name + ") has reserved bytes that are not zero";
    }
    return "";
}

void TableProbe(Loaded& plugin) {
    FunctionEntry* tables[3] = {};
    int32_t counts[3];
    counts[0] = plugin.exports.GetFunctionTable(&tables[0]);
    plugin.exports.Init();
    counts[1] = plugin.exports.GetFunctionTable(&tables[1]);
    plugin.exports.SetSiteInterface(&g_site.site);
    counts[2] = plugin.exports.GetFunctionTable(&tables[2]);
    if (tables[1] != tables[0] || tables[2] != tables[0] || counts[1] != counts[0] ||
        counts[2] != counts[0]) {
        Fail("table-address", "-",
             "three calls gave " + Hex(tables[0]) + ", " + Hex(tables[1]) + ", " + Hex(tables[2]) +
                 " with " + std::to_string(counts[0]) + ", " + std::to_string(counts[1]) + ", " +
                 std::to_string(counts[2]) + " entries");
    } else {
        Send("pass table-address");
    }

    const int32_t count = counts[0];
    const FunctionEntry* table = tables[0];
    if (count < 1 || count > 1000 || table == nullptr) {
        Fail("table", "-",
             table == nullptr ? "the table pointer is null"
                              : "the count is " + std::to_string(count) + ", outside 1..1000");
        return;
    }
    std::vector<std::string> problems;
    std::vector<std::string> names(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const std::string problem = EntryProblem(table[i], names[i]);
        if (!problem.empty()) {
            problems.push_back("entry " + std::to_string(i + 1) + " " + problem);
            continue;
        }
        for (int32_t j = 0; j < i; ++j) {
            if (standin::SameNameIgnoringCase(names[i], names[j])) {
                problems.push_back("entries " + std::to_string(j + 1) + " and " +
                                   std::to_string(i + 1) + " are both named " + names[i]);
            }
        }
        Send("function " + std::to_string(i) + " " + std::to_string(table[i].arrayArgCount) + " " +
             std::to_string(table[i].numberArgCount) + " " + names[i]);
    }
    if (problems.empty()) {
        Send("pass table");
        return;
    }
    std::string detail = problems.front();
    if (problems.size() > 1) {
        detail += " (and " + std::to_string(problems.size() - 1) + " more)";
    }
    Fail("table", "-", detail);
}

void CallsProbe(const FunctionEntry& entry, const std::vector<CallCase>& cases, size_t first) {
    for (size_t k = first; k < cases.size(); ++k) {
        const std::string where = std::to_string(k);
        Send("start " + where);
        const CallOutcome once = CallRoutine(entry, cases[k]);
        if (!once.exception.empty()) {
            Fail("exceptions", where, once.exception);
            continue;
        }
        if (!once.resultProblem.empty()) {
            Fail("result", where, once.resultProblem);
        }
        if (!once.fillProblem.empty()) {
            Fail("filled", where, once.fillProblem);
        }
        const CallOutcome twice = CallRoutine(entry, cases[k]);
        if (!twice.exception.empty()) {
            Fail("exceptions", where, "on the second call, " + twice.exception);
        } else if (twice.bits != once.bits) {
            Fail("repeatable", where, "the second call gave other bits than the first");
        }
    }
}

void ThreadsProbe(const FunctionEntry& entry, const std::vector<CallCase>& cases,
                  const std::vector<size_t>& selected, int threadCount) {
    // What each call gives alone; a call that is not repeatable here is left out.
    std::vector<size_t> kept;
    std::vector<std::vector<uint32_t>> serial;
    for (size_t k : selected) {
        const CallOutcome once = CallRoutine(entry, cases[k]);
        const CallOutcome twice = CallRoutine(entry, cases[k]);
        if (once.exception.empty() && twice.exception.empty() && once.bits == twice.bits) {
            kept.push_back(k);
            serial.push_back(once.bits);
        }
    }
    std::mutex lock;
    std::vector<size_t> differing;
    std::string mismatch;
    for (int round = 0; round < kRounds && mismatch.empty() && !kept.empty(); ++round) {
        std::atomic<int> waiting(threadCount);
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back([&, t] {
                // All threads start their calls together.
                waiting.fetch_sub(1);
                while (waiting.load() > 0) {
                }
                for (size_t i = 0; i < kept.size(); ++i) {
                    const size_t at = (i + static_cast<size_t>(t) * kept.size() /
                                               static_cast<size_t>(threadCount)) %
                                      kept.size();
                    const CallOutcome outcome = CallRoutine(entry, cases[kept[at]]);
                    if (outcome.bits != serial[at]) {
                        const std::lock_guard<std::mutex> guard(lock);
                        differing.push_back(at);
                        return;
                    }
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        // A call that differs again when made alone is not repeatable, which is another
        // property; only one that still gives its bits alone was disturbed by the others.
        for (size_t at : differing) {
            if (mismatch.empty() && CallRoutine(entry, cases[kept[at]]).bits == serial[at]) {
                mismatch = std::to_string(kept[at]) + " on " + std::to_string(threadCount) +
                           " threads the call gave other bits than alone";
            }
        }
        differing.clear();
        Send("round " + std::to_string(round));
    }
    if (!mismatch.empty()) {
        Send("fail threads " + mismatch);
    }
}

void CopyProbe(Loaded& plugin, int function, const std::vector<CallCase>& cases,
               const std::vector<size_t>& selected) {
    ReadInfo(plugin.exports);
    plugin.exports.Init();
    support::GuardedBuffer record(sizeof(SiteInterface));
    std::memcpy(record.data(), &g_site.site, sizeof g_site.site);
    plugin.exports.SetSiteInterface(record.as<SiteInterface>());
    // The host frees its record once SetSiteInterface returns.
    record.Protect(support::GuardedBuffer::Access::None);
    const WatchedRegion watch(record, "site-copy",
                              "the services record, which the host freed after SetSiteInterface");
    FunctionEntry* table = nullptr;
    plugin.exports.GetFunctionTable(&table);
    for (size_t k : selected) {
        Send("start " + std::to_string(k));
        CallRoutine(table[function], cases[k]);
    }
}

}  // namespace

std::string EncodeRequest(const ProbeRequest& request) {
    std::string text = std::string(kKinds[static_cast<int>(request.kind)]) + ":" +
                       std::to_string(request.function) + ":" +
                       kServices[static_cast<int>(request.services)] + ":" +
                       std::to_string(request.first) + ":";
    for (size_t i = 0; i < request.cases.size(); ++i) {
        text += (i > 0 ? "," : "") + std::to_string(request.cases[i]);
    }
    return text;
}

ProbeRequest DecodeRequest(const std::string& text) {
    std::vector<std::string> fields;
    std::stringstream stream(text);
    std::string field;
    while (std::getline(stream, field, ':')) {
        fields.push_back(field);
    }
    if (fields.size() == 4) {
        fields.emplace_back();
    }
    if (fields.size() != 5) {
        throw tool::InputError("not a probe: " + text);
    }
    ProbeRequest request;
    request.kind = static_cast<ProbeKind>(IndexOf(kKinds, fields[0]));
    request.services = static_cast<Services>(IndexOf(kServices, fields[2]));
    try {
        request.function = std::stoi(fields[1]);
        request.first = std::stoul(fields[3]);
        std::stringstream list(fields[4]);
        while (std::getline(list, field, ',')) {
            request.cases.push_back(std::stoul(field));
        }
    } catch (const std::logic_error&) {
        throw tool::InputError("not a probe: " + text);
    }
    return request;
}

const char* CrashProperty(ProbeKind kind) {
    switch (kind) {
        case ProbeKind::InfoRecord:
        case ProbeKind::InfoBounds:
            return "info-record";
        case ProbeKind::SiteBounds:
            return "site-bounds";
        case ProbeKind::Table:
            return "table";
        case ProbeKind::Threads:
            return "threads";
        default:
            return "returns";
    }
}

namespace {

void RunProbeKind(const CheckSettings& settings, const ProbeRequest& request) {
    Loaded plugin(settings.pluginPath);
    switch (request.kind) {
        case ProbeKind::InfoRecord:
            InfoRecordProbe(plugin);
            break;
        case ProbeKind::InfoBounds:
            InfoBoundsProbe(plugin);
            break;
        case ProbeKind::SiteBounds:
            SiteBoundsProbe(plugin);
            break;
        case ProbeKind::Table:
            TableProbe(plugin);
            break;
        case ProbeKind::Copy: {
            FunctionEntry* table = nullptr;
            plugin.exports.GetFunctionTable(&table);
            const FunctionEntry& entry = table[request.function];
            CopyProbe(plugin, request.function,
                      BuildCases(entry.arrayArgCount, entry.numberArgCount, settings.seed,
                                 Services::Given),
                      request.cases);
            break;
        }
        default: {
            const FunctionEntry& entry = plugin.SetUp(request.services, request.function);
            const std::vector<CallCase> cases = BuildCases(
                entry.arrayArgCount, entry.numberArgCount, settings.seed, request.services);
            if (request.kind == ProbeKind::Calls) {
                CallsProbe(entry, cases, request.first);
            } else {
                ThreadsProbe(entry, cases, request.cases, settings.threads);
            }
        }
    }
}

}  // namespace

int RunProbe(const CheckSettings& settings, const ProbeRequest& request) {
    InstallFaultReports(CrashProperty(request.kind));
    // A probe that cannot run (the plug-in fails to load, or an entry point throws while it is
    // set up) breaks the property of its kind, on every platform alike.
    try {
        RunProbeKind(settings, request);
    } catch (const std::exception& error) {
        Send(std::string("fault ") + CrashProperty(request.kind) +
             " the probe could not run: " + error.what());
        return 2;
    } catch (...) {
        Send(std::string("fault ") + CrashProperty(request.kind) +
             " the probe could not run: something that is not a standard exception was thrown");
        return 2;
    }
    Send("end");
    return 0;
}

}  // namespace tessaryn::check
