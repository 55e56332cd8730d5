#include "check/CheckRun.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "check/CallCases.h"
#include "check/Probe.h"
#include "probe/LibraryExports.h"
#include "probe/ProbeProcess.h"
#include "standin/Names.h"
#include "support/Counted.h"

namespace tessaryn::check {

namespace {

using namespace std::chrono_literals;
using Milliseconds = std::chrono::milliseconds;

// A probe process may take long to start (a second process under an emulator); loading and
// setting the plug-in up may take a while; a call may not.
constexpr Milliseconds kStartLimit = 60s;
constexpr Milliseconds kLoadLimit = 10s;
constexpr Milliseconds kCallLimit = 2s;
// Once a function has hung, its other hangs add nothing to the report but time.
constexpr Milliseconds kLimitAfterHang = 250ms;
constexpr Milliseconds kRoundLimit = 60s;
// The calls made on several threads at once, in pairs at the same addresses, and after the
// host's services record is gone.
constexpr size_t kThreadCalls = 48;
constexpr size_t kDistinctPairs = 32;
constexpr size_t kCopyCalls = 16;
// A function whose calls end this many probe processes is probed no further: a new process per
// call would take hours where a process starts slowly, and the first failures are reported. A
// fork costs little; a new process on Windows (under an emulator above all) a lot.
#if defined(_WIN32)
constexpr int kMostProcessEnds = 200;
#else
constexpr int kMostProcessEnds = 1000;
#endif
// Notes kept of what the plug-in wrote, and how much of each.
constexpr size_t kMostNotes = 10;
constexpr size_t kNoteLength = 160;

std::string Seconds(Milliseconds limit) {
    return limit >= 1s ? std::to_string(limit.count() / 1000) + " s"
                       : std::to_string(limit.count()) + " ms";
}

// A message of a probe, its fields checked: a probe's messages carry a known word, property
// numbers in range and numbers where numbers belong.
struct Message {
    std::string word;
    Property property = Property::Load;
    // The call a verdict or a progress message is about; nothing outside calls.
    std::optional<size_t> call;
    Placement placement = Placement::EndAtGuard;
    std::vector<std::string> fields;

    const std::string& Detail() const { return fields.back(); }
};

std::optional<size_t> Number(const std::string& text) {
    if (text.empty() || text.size() > 18 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return static_cast<size_t>(std::stoull(text));
}

std::optional<Message> Parse(std::vector<std::string> fields) {
    static const std::map<std::string, size_t> kFieldCounts = {
        {"ready", 1}, {"loaded", 1}, {"end", 1},  {"info", 2}, {"table", 3}, {"entry", 9},
        {"start", 3}, {"round", 2},  {"pass", 2}, {"skip", 3}, {"fail", 5},  {"fault", 3}};
    const auto known = kFieldCounts.find(fields.front());
    if (known == kFieldCounts.end() || known->second != fields.size()) {
        return std::nullopt;
    }
    Message message;
    message.word = fields.front();
    const bool verdict = message.word == "pass" || message.word == "skip" ||
                         message.word == "fail" || message.word == "fault";
    if (verdict) {
        const std::optional<size_t> number = Number(fields[1]);
        const std::optional<Property> property = number ? PropertyNumbered(*number) : std::nullopt;
        if (!property) {
            return std::nullopt;
        }
        message.property = *property;
    }
    const size_t callField = message.word == "start" ? 1 : message.word == "fail" ? 2 : 0;
    if (callField > 0) {
        if (fields[callField] != "-") {
            message.call = Number(fields[callField]);
            if (!message.call) {
                return std::nullopt;
            }
        }
        if (fields[callField + 1] != "start" && fields[callField + 1] != "end") {
            return std::nullopt;
        }
        message.placement =
            fields[callField + 1] == "start" ? Placement::StartAtGuard : Placement::EndAtGuard;
    }
    if (message.word == "info" && fields[1].size() != sizeof(PluginInfo)) {
        return std::nullopt;
    }
    message.fields = std::move(fields);
    return message;
}

// How a probe came to its end.
struct ProbeEnd {
    enum class How { Finished, Faulted, Ended, TimedOut, Garbled } how = How::Finished;
    // The property and detail of a fault; the description of any other early end.
    Property property = Property::Load;
    std::string detail;
    // How the process ended, when it ended early on its own.
    std::string ending;
    // The call that was running, if any.
    std::optional<size_t> call;
    Placement placement = Placement::EndAtGuard;
    bool loaded = false;

    bool Early() const { return how != How::Finished; }
};

using Handler = std::function<void(const Message&)>;

// Runs probes one after the other: the one read loop of the check. Every probe's leftover
// processes fail `processes` and its output goes to the notes.
class Prober {
  public:
    Prober(const CheckSettings& settings, ReportGroup* plugin, std::vector<std::string>* notes)
        : settings_(settings), plugin_(plugin), notes_(notes) {}

    // `doing` says what the probe did, for the report ("the load probe"); `callLimit` is the
    // time each call may take.
    ProbeEnd Run(const ProbeRequest& request, const std::string& doing, const Handler& handler,
                 Milliseconds callLimit = kCallLimit) {
        ProbeEnd end;
        ProbeProcess process(settings_, request, RunProbe);
        std::vector<std::string> fields;
        Milliseconds limit = kStartLimit;
        bool over = false;
        while (!over) {
            switch (process.Read(fields, limit)) {
                case ProbeProcess::Next::Message: {
                    const std::optional<Message> message = Parse(fields);
                    if (!message) {
                        end.how = ProbeEnd::How::Garbled;
                        end.detail = "the probe's channel carried a message that no probe sends";
                        over = true;
                        break;
                    }
                    over = Take(*message, end, limit, callLimit, handler);
                    break;
                }
                case ProbeProcess::Next::Garbled:
                    end.how = ProbeEnd::How::Garbled;
                    end.detail = "the probe's channel carried " + process.ChannelProblem();
                    over = true;
                    break;
                case ProbeProcess::Next::TimedOut:
                    end.how = ProbeEnd::How::TimedOut;
                    end.detail = "no answer within " + Seconds(limit);
                    over = true;
                    break;
                case ProbeProcess::Next::Ended:
                    end.how = ProbeEnd::How::Ended;
                    over = true;
                    break;
            }
        }
        const std::vector<std::string> left = process.Finish();
        if (end.how == ProbeEnd::How::Ended) {
            end.ending = process.EndDescription();
            end.detail = "the probe process ended early: " + end.ending;
        }
        if (!left.empty() && plugin_ != nullptr) {
            std::string list = left.front();
            for (size_t k = 1; k < left.size(); ++k) {
                list += ", " + left[k];
            }
            plugin_->Record(Property::Processes, Verdict::Fail, doing,
                            support::Counted(left.size(), "process", "processes") +
                                " that the plug-in started " + (left.size() == 1 ? "was" : "were") +
                                " still running when the probe ended: " + list);
        }
        leftProcesses_ = left;
        output_ = process.Output();
        if (!output_.empty() && notes_ != nullptr) {
            Note(doing, process.OutputBytes());
        }
        return end;
    }

    const std::vector<std::string>& LeftProcesses() const { return leftProcesses_; }
    const std::string& Output() const { return output_; }

  private:
    // Handles one message; true when it ends the probe.
    bool Take(const Message& message, ProbeEnd& end, Milliseconds& limit, Milliseconds callLimit,
              const Handler& handler) {
        if (message.word == "ready") {
            limit = kLoadLimit;
        } else if (message.word == "loaded") {
            end.loaded = true;
        } else if (message.word == "start") {
            end.loaded = true;
            end.call = message.call;
            end.placement = message.placement;
            limit = callLimit;
        } else if (message.word == "round") {
            limit = kRoundLimit;
            handler(message);
        } else if (message.word == "fault") {
            end.how = ProbeEnd::How::Faulted;
            end.property = message.property;
            end.detail = message.Detail();
            return true;
        } else if (message.word == "end") {
            end.how = ProbeEnd::How::Finished;
            return true;
        } else {
            handler(message);
        }
        return false;
    }

    void Note(const std::string& doing, size_t bytes) {
        if (notes_->size() == kMostNotes) {
            notes_->push_back("(other probes wrote to standard output or error too)");
        }
        if (notes_->size() > kMostNotes) {
            return;
        }
        std::string shown = output_.substr(0, kNoteLength);
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        notes_->push_back(doing + ": the plug-in wrote " + support::Counted(bytes, "byte") +
                          " to standard output or error: " + shown +
                          (output_.size() > kNoteLength ? "..." : ""));
    }

    const CheckSettings& settings_;
    ReportGroup* plugin_;
    std::vector<std::string>* notes_;
    std::vector<std::string> leftProcesses_;
    std::string output_;
};

struct Function {
    int index;
    size_t arrays;
    size_t numbers;
    std::string name;
};

std::string LoadFailure(const ProbeEnd& end) {
    if (end.how == ProbeEnd::How::TimedOut) {
        return "loading and setting up gave " + end.detail;
    }
    return end.detail;
}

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

// The usable entries of a table that was read: those with a name and a routine.
std::vector<Function> Functions(const standin::TableCopy& table) {
    std::vector<Function> functions;
    for (size_t i = 0; i < table.entries.size(); ++i) {
        const standin::EntryCopy& entry = table.entries[i];
        if (!entry.nameNull && entry.nameTerminated && !entry.routineNull) {
            functions.push_back({static_cast<int>(i), entry.arrays, entry.numbers, entry.name});
        }
    }
    return functions;
}

class FunctionCheck {
  public:
    FunctionCheck(const CheckSettings& settings, Prober& prober, ReportGroup& plugin,
                  const Function& function)
        : settings_(settings),
          prober_(prober),
          plugin_(plugin),
          function_(function),
          group_(standin::Signature(function.name, function.arrays, function.numbers),
                 PropertyScope::Function),
          limit_(kCallLimit) {}

    ReportGroup Run() {
        for (Services services : {Services::Given, Services::Before, Services::NullSlots}) {
            RunCalls(services);
        }
        if (processEnds_ >= kMostProcessEnds) {
            // What did not fail before the probing stopped is not known to hold.
            for (PropertyResult& result : group_.properties) {
                if (result.verdict == Verdict::Pass) {
                    result = {result.property, Verdict::Skip, "",
                              "not checked: " + std::to_string(kMostProcessEnds) +
                                  " calls ended their probe process"};
                }
            }
            return group_;
        }
        ConfirmAlone();
        RunDistinct();
        const std::vector<size_t> threadCases = Passing(300, kThreadCalls);
        if (threadCases.empty()) {
            group_.Record(Property::Threads, Verdict::Skip, "", "no call passed on its own");
        } else {
            RunThreads(threadCases);
        }
        const std::vector<size_t> copyCases = Passing(-1, kCopyCalls);
        if (copyCases.empty()) {
            group_.Record(Property::SiteCopy, Verdict::Skip, "", "no call passed on its own");
        } else {
            RunCopy(copyCases);
        }
        return group_;
    }

  private:
    // The call that first broke a property, so that it can be made again alone.
    struct Seen {
        Services services;
        size_t call;
    };

    std::string Describe(Services services, size_t index, Placement placement) const {
        return DescribeCall(function_.name, function_.arrays, Cases(services)[index], services,
                            placement);
    }

    const std::vector<CallCase>& Cases(Services services) const {
        std::vector<CallCase>& cases = cases_[static_cast<int>(services)];
        if (cases.empty()) {
            cases = BuildCases(function_.numbers, settings_.seed, services);
        }
        return cases;
    }

    void Fail(Property property, Services services, size_t index, Placement placement,
              const std::string& detail) {
        const std::string call = Describe(services, index, placement);
        if (TextOf(property).scope == PropertyScope::Plugin) {
            plugin_.Record(property, Verdict::Fail, call, detail);
            return;
        }
        if (!group_.Failed(property)) {
            seen_[property] = {services, index};
        }
        group_.Record(property, Verdict::Fail, call, detail);
        if (services == Services::Given) {
            failedCases_.insert(index);
        }
    }

    ProbeRequest Request(ProbeKind kind, Services services = Services::Given) const {
        ProbeRequest request;
        request.kind = kind;
        request.function = function_.index;
        request.services = services;
        return request;
    }

    // A probe that could not set the plug-in up fails load, one whose channel was garbled
    // returns; true when the probe ended that way.
    bool EndedOutsideCalls(const ProbeEnd& end, const std::string& doing) {
        if (!end.loaded && end.Early()) {
            plugin_.Record(Property::Load, Verdict::Fail, doing, LoadFailure(end));
            return true;
        }
        // Bytes in the host's channel come from a routine that wrote where it must not.
        if (end.how == ProbeEnd::How::Garbled) {
            group_.Record(Property::Returns, Verdict::Fail,
                          end.call ? Describe(Services::Given, *end.call, end.placement) : doing,
                          end.detail);
            return true;
        }
        return false;
    }

    // Runs every call, a new process after each one that ends its process.
    void RunCalls(Services services, const std::vector<size_t>& only = {}) {
        const size_t count = only.empty() ? Cases(services).size() : only.size();
        size_t next = 0;
        while (next < count && processEnds_ < kMostProcessEnds) {
            ProbeRequest request = Request(ProbeKind::Calls, services);
            if (only.empty()) {
                request.first = next;
            } else {
                request.cases.assign(only.begin() + static_cast<std::ptrdiff_t>(next), only.end());
            }
            const ProbeEnd end = prober_.Run(
                request, "calls of " + function_.name,
                [&](const Message& message) {
                    if (message.word == "fail" && message.call) {
                        Fail(message.property, services, *message.call, message.placement,
                             message.Detail());
                    }
                },
                limit_);
            if (!end.Early()) {
                return;
            }
            if (EndedOutsideCalls(end, "calls of " + function_.name)) {
                return;
            }
            const size_t current = end.call.value_or(0);
            if (end.how == ProbeEnd::How::TimedOut) {
                Fail(Property::Time, services, current, end.placement,
                     "no result within " + Seconds(limit_));
                limit_ = kLimitAfterHang;
            } else if (end.how == ProbeEnd::How::Faulted) {
                Fail(end.property, services, current, end.placement, end.detail);
            } else {
                Fail(Property::Returns, services, current, end.placement,
                     "the process ended during the call: " + end.ending);
            }
            const size_t position =
                only.empty() ? current
                             : static_cast<size_t>(std::find(only.begin(), only.end(), current) -
                                                   only.begin());
            next = position + 1;
            ++processEnds_;
        }
    }

    // Each failure is made again alone, in a fresh process: one that does not show there
    // shows only after the calls made before it, and says so.
    void ConfirmAlone() {
        for (const auto& [failed, seen] : seen_) {
            const Property property = failed;
            if (property == Property::Time) {
                continue;
            }
            bool again = false;
            ProbeRequest request = Request(ProbeKind::Calls, seen.services);
            request.cases = {seen.call};
            const ProbeEnd end = prober_.Run(request, "a call made alone", [&](const Message& m) {
                again = again || (m.word == "fail" && m.property == property);
            });
            again = again || (end.how == ProbeEnd::How::Faulted && end.property == property) ||
                    (end.how == ProbeEnd::How::Ended && property == Property::Returns);
            if (!again) {
                group_.At(property).detail +=
                    " (not when the call is made alone in a fresh process: it "
                    "fails only after the calls made before it)";
            }
        }
    }

    // Up to `wanted` calls with every property intact, spread over the calls of that length
    // (of every length for -1).
    std::vector<size_t> Passing(int32_t length, size_t wanted) const {
        const std::vector<CallCase>& cases = Cases(Services::Given);
        std::vector<size_t> candidates;
        for (size_t k = 0; k < cases.size(); ++k) {
            if ((length < 0 || cases[k].length == length) && failedCases_.count(k) == 0) {
                candidates.push_back(k);
            }
        }
        std::vector<size_t> chosen;
        for (size_t i = 0; i < wanted && i < candidates.size(); ++i) {
            chosen.push_back(
                candidates[i * candidates.size() / std::min(wanted, candidates.size())]);
        }
        return chosen;
    }

    // Pairs of passing calls of one length, the second made where the first one's arguments
    // were.
    void RunDistinct() {
        const std::vector<CallCase>& cases = Cases(Services::Given);
        std::map<int32_t, std::vector<size_t>> byLength;
        for (size_t k : Passing(-1, 4 * kDistinctPairs)) {
            byLength[cases[k].length].push_back(k);
        }
        ProbeRequest request = Request(ProbeKind::Distinct);
        for (const auto& [length, calls] : byLength) {
            for (size_t i = 0; i + 1 < calls.size(); i += 2) {
                if (request.cases.size() < 2 * kDistinctPairs) {
                    request.cases.push_back(calls[i]);
                    request.cases.push_back(calls[i + 1]);
                }
            }
        }
        if (request.cases.empty()) {
            group_.Record(Property::DistinctInputs, Verdict::Skip, "",
                          "no two calls of one length passed on their own");
            return;
        }
        const ProbeEnd end = prober_.Run(
            request, "calls of " + function_.name + " at reused addresses",
            [&](const Message& message) {
                if (message.word == "fail" && message.call) {
                    group_.Record(Property::DistinctInputs, Verdict::Fail,
                                  Describe(Services::Given, *message.call, message.placement),
                                  message.Detail());
                }
            },
            limit_);
        if (end.Early() && !EndedOutsideCalls(end, "calls at reused addresses")) {
            group_.Record(Property::DistinctInputs, Verdict::Fail,
                          end.call ? Describe(Services::Given, *end.call, end.placement) : "",
                          end.detail);
        }
    }

    void RunThreads(const std::vector<size_t>& cases) {
        const std::string doing =
            "calls on " + std::to_string(settings_.threads) + " threads at once";
        ProbeRequest request = Request(ProbeKind::Threads);
        request.cases = cases;
        size_t rounds = 0;
        const ProbeEnd end = prober_.Run(request, doing, [&](const Message& message) {
            if (message.word == "fail" && message.call) {
                group_.Record(Property::Threads, Verdict::Fail,
                              Describe(Services::Given, *message.call, message.placement),
                              message.Detail());
            } else if (message.word == "skip") {
                group_.Record(Property::Threads, Verdict::Skip, "", message.Detail());
            } else if (message.word == "round") {
                ++rounds;
            }
        });
        if (!end.Early() || EndedOutsideCalls(end, doing)) {
            return;
        }
        // A fault among calls on several threads is the threads' only when the same rounds of
        // calls, made one thread after the other in a fresh process, do not fault.
        request.first = rounds + 1;
        const ProbeEnd serial = prober_.Run(
            request, "the calls of the threads probe one after the other", [](const Message&) {},
            limit_);
        if (serial.Early() && serial.call && !EndedOutsideCalls(serial, doing)) {
            const std::string after =
                " (after " + std::to_string(request.first) +
                " rounds of the threads probe's calls made one after the other in one process)";
            if (serial.how == ProbeEnd::How::TimedOut) {
                Fail(Property::Time, Services::Given, *serial.call, serial.placement,
                     "no result within " + Seconds(limit_) + after);
            } else {
                Fail(serial.how == ProbeEnd::How::Faulted ? serial.property : Property::Returns,
                     Services::Given, *serial.call, serial.placement, serial.detail + after);
            }
            return;
        }
        group_.Record(Property::Threads, Verdict::Fail, doing,
                      end.how == ProbeEnd::How::TimedOut
                          ? "no round ended within " + Seconds(kRoundLimit)
                          : end.detail + " (the same calls one after the other do not)");
    }

    // Only a touch of the freed record breaks this property; any other fault is another's.
    void RunCopy(const std::vector<size_t>& cases) {
        ProbeRequest request = Request(ProbeKind::Copy);
        request.cases = cases;
        const ProbeEnd end = prober_.Run(
            request, "calls after the services record is gone", [](const Message&) {}, limit_);
        if (end.how == ProbeEnd::How::Faulted && end.property == Property::SiteCopy) {
            group_.Record(Property::SiteCopy, Verdict::Fail,
                          end.call ? Describe(Services::Given, *end.call, end.placement) : "",
                          end.detail);
        }
    }

    const CheckSettings& settings_;
    Prober& prober_;
    ReportGroup& plugin_;
    Function function_;
    ReportGroup group_;
    Milliseconds limit_;
    mutable std::vector<CallCase> cases_[3];
    std::set<size_t> failedCases_;
    std::map<Property, Seen> seen_;
    int processEnds_ = 0;
};

// A probe of one of the plug-in's own properties: passes unless its messages or a fault at its
// guards say otherwise; any other early end fails it with the probe's description.
void RunPluginProbe(Prober& prober, ReportGroup& group, ProbeKind kind, Property property) {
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
}

}  // namespace

RecordsRead ReadRecords(CheckSettings settings) {
    settings.token = NewToken();
    PrepareProbing();
    Prober prober(settings, nullptr, nullptr);
    std::optional<std::string> tableAddress;
    return LoadRecords(prober, tableAddress);
}

CheckReport RunCheck(CheckSettings settings) {
    RequireEntryPoints(settings.pluginPath);
    settings.token = NewToken();
    PrepareProbing();
    CheckReport report{settings.pluginPath, settings.seed, settings.threads, {}, {}};
    ReportGroup plugin("Plug-in", PropertyScope::Plugin);
    Prober prober(settings, &plugin, &report.notes);

    std::optional<std::string> tableAddress;
    const RecordsRead read = LoadRecords(prober, tableAddress);
    if (!read.loadFailure.empty()) {
        plugin.Record(Property::Load, Verdict::Fail, "", read.loadFailure);
        for (PropertyResult& result : plugin.properties) {
            if (result.verdict == Verdict::Pass && result.property != Property::Processes) {
                result = {result.property, Verdict::Skip, "",
                          "not checked: the plug-in does not load"};
            }
        }
        report.groups.push_back(plugin);
        return report;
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
    RunPluginProbe(prober, plugin, ProbeKind::InfoBounds, Property::InfoBounds);
    RunPluginProbe(prober, plugin, ProbeKind::SiteBounds, Property::SiteBounds);

    std::vector<ReportGroup> functions;
    // A table that cannot be read whole is not called.
    if (read.tableFailure.empty()) {
        for (const Function& function : Functions(read.records.table)) {
            functions.push_back(FunctionCheck(settings, prober, plugin, function).Run());
        }
    }
    report.groups.push_back(plugin);
    report.groups.insert(report.groups.end(), functions.begin(), functions.end());
    return report;
}

}  // namespace tessaryn::check
