// The check's one read loop: a probe process run to its end, its messages read and checked,
// its leftover processes and output reported.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "check/CallCases.h"
#include "check/CheckReport.h"
#include "probe/ProbeRequest.h"
#include "probe/Properties.h"

namespace tessaryn::check {

using Milliseconds = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// A call may not take long; a round of the threads probe may.
constexpr Milliseconds kCallLimit = std::chrono::seconds(2);
constexpr Milliseconds kRoundLimit = std::chrono::seconds(60);
// A routine's work grows with its arrays' length: a call of long arrays may take this much
// longer for each million elements.
constexpr Milliseconds kLimitPerMillion = std::chrono::seconds(4);

// The time a call of arrays of `length` elements may take, when a short one may take `base`.
Milliseconds LimitFor(Milliseconds base, int32_t length);

// The time each call of a probe may take, by the call's number.
using CallLimit = std::function<Milliseconds(size_t call)>;

// "2 s", "250 ms".
std::string Seconds(Milliseconds limit);

// A number field of a message; nothing when the text is no number.
std::optional<size_t> Number(const std::string& text);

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

// What the check is doing, for a progress line: the description of the probe that runs ("calls
// of Half") and the time the check has taken so far. Told at every probe's start and call.
using Progress = std::function<void(const std::string& doing, Milliseconds taken)>;

// The time the whole check may take, and who is told how it goes (nobody when empty).
struct CheckBudget {
    Milliseconds timeLimit;
    Progress progress;
};

// Thrown by Prober::Run once the check's time limit is reached: the probe that ran has been
// ended, and no other starts. Whoever records verdicts marks what it had not finished.
struct TimeLimitReached {
    // The detail of a property left unfinished: "not finished within the time limit of 10 s".
    std::string detail;
};

// The time one probe took, from its start to its end, the waits of the checker included.
struct ProbeTime {
    ProbeKind kind;
    // The function of the table that the probe called; 0 for the probes of the plug-in.
    int function;
    Milliseconds taken;
};

// The failure to load and set up that a load probe's early end is.
std::string LoadFailure(const ProbeEnd& end);

// Runs probes one after the other: the one read loop of the check. Every probe's leftover
// processes fail `processes` and its output goes to the notes.
class Prober {
  public:
    // Without a budget, probes run without a time limit of the whole.
    Prober(const CheckSettings& settings, ReportGroup* plugin, std::vector<std::string>* notes,
           const CheckBudget* budget = nullptr);

    // `doing` says what the probe did, for the report ("the load probe"); `callLimit` gives the
    // time each call may take. Every wait ends by the budget's time limit: throws
    // TimeLimitReached once it is reached, after reporting what the ended probe left.
    ProbeEnd Run(
        const ProbeRequest& request, const std::string& doing, const Handler& handler,
        const CallLimit& callLimit = [](size_t) { return kCallLimit; });

    // The same probe made in this process itself, its channel kept in memory: no process of
    // its own, no time limit, no sandbox, so that a debugger can stop in the plug-in. Its
    // verdict is advisory.
    ProbeEnd RunHere(const ProbeRequest& request, const std::string& doing, const Handler& handler);

    // The detail of what the time limit left unfinished, once it ended a probe or kept one
    // from starting; nothing before.
    const std::optional<std::string>& Unfinished() const { return unfinished_; }

    const std::vector<std::string>& LeftProcesses() const { return leftProcesses_; }
    // Every probe run so far, in the order they ran.
    const std::vector<ProbeTime>& Times() const { return times_; }
    const std::string& Output() const { return output_; }

  private:
    // Handles one message; true when it ends the probe.
    bool Take(const Message& message, const std::string& doing, ProbeEnd& end, Milliseconds& limit,
              const CallLimit& callLimit, const Handler& handler);

    void Note(const std::string& doing, size_t bytes);
    // The time left, at most `limit`.
    Milliseconds Within(Milliseconds limit) const;
    void Tell(const std::string& doing) const;
    bool PastLimit() const;
    TimeLimitReached Stop();

    const CheckSettings& settings_;
    ReportGroup* plugin_;
    std::vector<std::string>* notes_;
    const CheckBudget* budget_;
    Clock::time_point start_;
    std::optional<std::string> unfinished_;
    std::vector<std::string> leftProcesses_;
    std::string output_;
    std::vector<ProbeTime> times_;
};

}  // namespace tessaryn::check
