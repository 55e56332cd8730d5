// Checks one function of the table through probe processes, stopping after its first failures.
#include "check/FunctionCheck.h"

#include <algorithm>
#include <map>
#include <set>

#include "check/RerunCommand.h"
#include "probe/FaultWatch.h"
#include "standin/Names.h"
#include "text/InputError.h"

namespace tessaryn::check {

namespace {

using namespace std::chrono_literals;

// Once a function has hung, its other hangs add nothing to the report but time.
constexpr Milliseconds kLimitAfterHang = 250ms;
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

class FunctionCheck {
  public:
    FunctionCheck(const CheckSettings& settings, Prober& prober, ReportGroup& plugin,
                  const Function& function, const PropertyChoice& choice,
                  const std::optional<ChosenCall>& chosen)
        : settings_(settings),
          chosen_(chosen),
          prober_(prober),
          plugin_(plugin),
          function_(function),
          choice_(choice),
          group_(FunctionTitle(function), PropertyScope::Function),
          limit_(kCallLimit) {}

    // Once the check's time limit is reached, what the function's probes had not finished is
    // marked so.
    ReportGroup Run() {
        try {
            Probe();
        } catch (const TimeLimitReached& reached) {
            group_.SkipPassing(reached.detail);
        }
        AddReruns();
        return group_;
    }

  private:
    void Probe() {
        if (chosen_) {
            MakeChosen(*chosen_);
            return;
        }
        if (choice_.Needs(ProbeKind::Memory)) {
            RunMemory();
        }
        for (Services services : {Services::Given, Services::Before, Services::NullSlots}) {
            if (probedNoFurther_ == nullptr && choice_.Needs(ProbeKind::Calls, services)) {
                RunCalls(services);
            }
        }
        if (processEnds_ >= kMostProcessEnds || probedNoFurther_ != nullptr) {
            // What did not fail before the probing stopped is not known to hold.
            group_.SkipPassing(probedNoFurther_ != nullptr
                                   ? std::string("not checked: ") + probedNoFurther_
                                   : "not checked: " + std::to_string(kMostProcessEnds) +
                                         " calls ended their probe process");
            return;
        }
        ConfirmAlone();
        // The quick level makes each call alone only.
        if (settings_.level == kQuickLevel) {
            group_.SkipPassing(
                "not checked at level 1",
                {Property::Returns, Property::Bounds, Property::Exceptions, Property::Time,
                 Property::Memory, Property::Result, Property::Filled, Property::Repeatable});
            return;
        }
        if (choice_.Needs(ProbeKind::Distinct)) {
            RunDistinct();
        }
        if (choice_.Needs(ProbeKind::Threads)) {
            const std::vector<size_t> threadCases = Passing(kShortLength, kThreadCalls);
            if (threadCases.empty()) {
                group_.Record(Property::Threads, Verdict::Skip, "", "no call passed on its own");
            } else {
                RunThreads(threadCases);
            }
        }
        if (choice_.Needs(ProbeKind::Copy)) {
            const std::vector<size_t> copyCases = Passing(-1, kCopyCalls);
            if (copyCases.empty()) {
                group_.Record(Property::SiteCopy, Verdict::Skip, "", "no call passed on its own");
            } else {
                RunCopy(copyCases);
            }
        }
    }

    // One call alone, in a fresh probe, and as far as the chosen guard: the call against the
    // guard after its end, and for the guard before its start the second call too, which is
    // judged against the first.
    void MakeChosen(const ChosenCall& chosen) {
        const size_t count = Cases(chosen.services).size();
        if (chosen.call >= count) {
            throw tool::InputError("--case " + std::to_string(chosen.call) + " is no call of " +
                                   function_.name + ": its calls " + ServicesText(chosen.services) +
                                   " at level " + std::to_string(settings_.level) +
                                   " are numbered 0 to " + std::to_string(count - 1));
        }
        RunCalls(chosen.services, {chosen.call}, chosen.placement == Placement::EndAtGuard);
        for (const auto& [property, seen] : seen_) {
            alone_.insert(property);
        }
    }

    // The call that first broke a property, so that it can be made again alone.
    struct Seen {
        Services services;
        size_t call;
        Placement placement;
    };

    // Under each failure, the command that makes it again: its first call alone when that call
    // showed it alone, otherwise the property's probes (those of the threads probe with it for
    // a call that failed among that probe's rounds).
    void AddReruns() {
        for (PropertyResult& result : group_.properties) {
            if (result.verdict != Verdict::Fail) {
                continue;
            }
            const auto seen = seen_.find(result.property);
            if (seen != seen_.end() && alone_.count(result.property) > 0) {
                result.rerun = CallRerun(settings_, function_.name, seen->second.services,
                                         seen->second.call, seen->second.placement);
            } else {
                std::vector<Property> properties = {result.property};
                if (amongThreads_.count(result.property) > 0) {
                    properties.insert(properties.begin(), Property::Threads);
                }
                result.rerun = PropertyRerun(settings_, function_.name, properties);
            }
        }
    }

    std::string Describe(Services services, size_t index, Placement placement) const {
        return DescribeCall(function_.name, function_.arrays, Cases(services)[index], services,
                            placement);
    }

    // The time each call of `services` may take, `base` for short arrays and longer for long
    // ones.
    CallLimit Limit(Services services, Milliseconds base) const {
        return [this, services, base](size_t call) {
            const std::vector<CallCase>& cases = Cases(services);
            return LimitFor(base, call < cases.size() ? cases[call].length : 0);
        };
    }

    const std::vector<CallCase>& Cases(Services services) const {
        std::vector<CallCase>& cases = cases_[static_cast<int>(services)];
        if (cases.empty()) {
            cases = BuildCases(function_.numbers, settings_.seed, services, settings_.level);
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
            seen_[property] = {services, index, placement};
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

    // Runs every call, a new process after each one that ends its process, until one meets
    // the host's limit.
    void RunCalls(Services services, const std::vector<size_t>& only = {}, bool firstOnly = false) {
        const size_t count = only.empty() ? Cases(services).size() : only.size();
        size_t next = 0;
        while (next < count && processEnds_ < kMostProcessEnds) {
            ProbeRequest request = Request(ProbeKind::Calls, services);
            request.firstOnly = firstOnly;
            if (only.empty()) {
                request.first = next;
            } else {
                request.cases.assign(only.begin() + static_cast<std::ptrdiff_t>(next), only.end());
            }
            const Handler take = [&](const Message& message) {
                if (message.word == "fail" && message.call) {
                    Fail(message.property, services, *message.call, message.placement,
                         message.Detail());
                }
            };
            const std::string doing = "calls of " + function_.name;
            const ProbeEnd end = chosen_ && chosen_->inProcess
                                     ? prober_.RunHere(request, doing, take)
                                     : prober_.Run(request, doing, take, Limit(services, limit_));
            if (!end.Early()) {
                return;
            }
            if (EndedOutsideCalls(end, "calls of " + function_.name)) {
                return;
            }
            const size_t current = end.call.value_or(0);
            if (end.how == ProbeEnd::How::TimedOut) {
                Fail(Property::Time, services, current, end.placement,
                     "no result within " + Seconds(Limit(services, limit_)(current)));
                limit_ = kLimitAfterHang;
            } else if (end.how == ProbeEnd::How::Faulted) {
                Fail(end.property, services, current, end.placement, end.detail);
                probedNoFurther_ = WhyProbedNoFurther(end.detail);
                if (probedNoFurther_ != nullptr) {
                    // What ends the probing is one call's doing: that call does it alone.
                    const auto seen = seen_.find(end.property);
                    if (seen != seen_.end() && seen->second.services == services &&
                        seen->second.call == current) {
                        alone_.insert(end.property);
                    }
                    return;
                }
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
                alone_.insert(property);
                continue;
            }
            if (!choice_.Chosen(property)) {
                continue;
            }
            bool again = false;
            ProbeRequest request = Request(ProbeKind::Calls, seen.services);
            request.cases = {seen.call};
            const ProbeEnd end = prober_.Run(
                request, "a call made alone",
                [&](const Message& m) {
                    again = again || (m.word == "fail" && m.property == property);
                },
                Limit(seen.services, kCallLimit));
            again = again || (end.how == ProbeEnd::How::Faulted && end.property == property) ||
                    (end.how == ProbeEnd::How::Ended && property == Property::Returns);
            if (again) {
                alone_.insert(property);
            } else {
                group_.At(property).detail +=
                    " (not when the call is made alone in a fresh process: it "
                    "fails only after the calls made before it)";
            }
        }
    }

    // Up to `wanted` calls with every property intact, spread over the calls of that length
    // (of every length up to kShortLength for -1: a long call is made on its own only, so that
    // the check stays short).
    // The deepest level takes as many again from its own calls, after those the default takes.
    std::vector<size_t> Passing(int32_t length, size_t wanted) const {
        std::vector<size_t> chosen = Passing(length, wanted, false);
        if (settings_.level == kDeepestLevel) {
            const std::vector<size_t> deep = Passing(length, wanted, true);
            chosen.insert(chosen.end(), deep.begin(), deep.end());
        }
        return chosen;
    }

    std::vector<size_t> Passing(int32_t length, size_t wanted, bool deep) const {
        const std::vector<CallCase>& cases = Cases(Services::Given);
        std::vector<size_t> candidates;
        for (size_t k = 0; k < cases.size(); ++k) {
            const bool wantedLength =
                length < 0 ? cases[k].length <= kShortLength : cases[k].length == length;
            if (wantedLength && (cases[k].level == kDeepestLevel) == deep &&
                failedCases_.count(k) == 0) {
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

    // Up to kDistinctPairs pairs of one length each from `calls`, after those `pairs` holds.
    void AddPairs(std::vector<size_t>& pairs, const std::vector<size_t>& calls) const {
        const std::vector<CallCase>& cases = Cases(Services::Given);
        std::map<int32_t, std::vector<size_t>> byLength;
        for (size_t k : calls) {
            byLength[cases[k].length].push_back(k);
        }
        const size_t most = pairs.size() + 2 * kDistinctPairs;
        for (const auto& [length, ofLength] : byLength) {
            for (size_t i = 0; i + 1 < ofLength.size(); i += 2) {
                if (pairs.size() < most) {
                    pairs.push_back(ofLength[i]);
                    pairs.push_back(ofLength[i + 1]);
                }
            }
        }
    }

    // The first call of long arrays made again and again in one process. It runs first, so that
    // a leak is reported by its growth per call rather than by the memory limit that the later
    // probes' many calls then reach; a call that does not return normally there is theirs to
    // report.
    void RunMemory() {
        const std::vector<CallCase>& cases = Cases(Services::Given);
        const auto first = std::find_if(cases.begin(), cases.end(), [](const CallCase& call) {
            return call.length > kShortLength;
        });
        ProbeRequest request = Request(ProbeKind::Memory);
        request.cases = {static_cast<size_t>(first - cases.begin())};
        const std::string doing = "repeated calls of " + function_.name;
        const auto describe = [&](const std::optional<size_t>& call, Placement placement) {
            return call ? Describe(Services::Given, *call, placement) : doing;
        };
        const ProbeEnd end = prober_.Run(
            request, doing,
            [&](const Message& message) {
                if (message.word == "fail" || message.word == "skip") {
                    group_.Record(Property::Memory,
                                  message.word == "fail" ? Verdict::Fail : Verdict::Skip,
                                  describe(message.call, message.placement), message.Detail());
                }
            },
            Limit(Services::Given, limit_));
        if (!end.Early() || EndedOutsideCalls(end, doing)) {
            return;
        }
        if (end.how == ProbeEnd::How::Faulted && end.property == Property::Memory) {
            group_.Record(Property::Memory, Verdict::Fail, describe(end.call, end.placement),
                          end.detail);
        } else {
            group_.Record(Property::Memory, Verdict::Skip, "",
                          "not measured: the repeated call ended its probe (" + end.detail + ")");
        }
    }

    // Pairs of passing calls of one length, the second made where the first one's arguments
    // were.
    void RunDistinct() {
        ProbeRequest request = Request(ProbeKind::Distinct);
        AddPairs(request.cases, Passing(-1, 4 * kDistinctPairs, false));
        if (settings_.level == kDeepestLevel) {
            AddPairs(request.cases, Passing(-1, 4 * kDistinctPairs, true));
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
            Limit(Services::Given, limit_));
        if (end.Early() && !EndedOutsideCalls(end, "calls at reused addresses")) {
            const bool memory =
                end.how == ProbeEnd::How::Faulted && end.property == Property::Memory;
            group_.Record(memory ? Property::Memory : Property::DistinctInputs, Verdict::Fail,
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
            Limit(Services::Given, limit_));
        if (serial.Early() && serial.call && !EndedOutsideCalls(serial, doing)) {
            const std::string after =
                " (after " + std::to_string(request.first) +
                " rounds of the threads probe's calls made one after the other in one process)";
            const Property failing = serial.how == ProbeEnd::How::TimedOut  ? Property::Time
                                     : serial.how == ProbeEnd::How::Faulted ? serial.property
                                                                            : Property::Returns;
            if (TextOf(failing).scope == PropertyScope::Function && !group_.Failed(failing)) {
                amongThreads_.insert(failing);
            }
            Fail(failing, Services::Given, *serial.call, serial.placement,
                 serial.how == ProbeEnd::How::TimedOut
                     ? "no result within " + Seconds(Limit(Services::Given, limit_)(*serial.call)) +
                           after
                     : serial.detail + after);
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
            request, "calls after the services record is gone", [](const Message&) {},
            Limit(Services::Given, limit_));
        if (end.how == ProbeEnd::How::Faulted && end.property == Property::SiteCopy) {
            group_.Record(Property::SiteCopy, Verdict::Fail,
                          end.call ? Describe(Services::Given, *end.call, end.placement) : "",
                          end.detail);
        }
    }

    const CheckSettings& settings_;
    std::optional<ChosenCall> chosen_;
    Prober& prober_;
    ReportGroup& plugin_;
    Function function_;
    const PropertyChoice& choice_;
    ReportGroup group_;
    Milliseconds limit_;
    mutable std::vector<CallCase> cases_[3];
    std::set<size_t> failedCases_;
    std::map<Property, Seen> seen_;
    // The properties whose first failing call failed them again made alone, and those first
    // failed by a call among the threads probe's rounds.
    std::set<Property> alone_;
    std::set<Property> amongThreads_;
    int processEnds_ = 0;
    // Why the function's calls are made no more: one met the host's limit, so the host cannot
    // make them, or one took over the crash handlers, so the host cannot watch them.
    const char* probedNoFurther_ = nullptr;
};

}  // namespace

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

std::string FunctionTitle(const Function& function) {
    return standin::Signature(function.name, function.arrays, function.numbers);
}

ReportGroup CheckFunction(const CheckSettings& settings, Prober& prober, ReportGroup& plugin,
                          const Function& function, const PropertyChoice& choice,
                          const std::optional<ChosenCall>& chosen) {
    return FunctionCheck(settings, prober, plugin, function, choice, chosen).Run();
}

}  // namespace tessaryn::check
