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

// A call may not take long; a round of the threads probe may.
constexpr Milliseconds kCallLimit = std::chrono::seconds(2);
constexpr Milliseconds kRoundLimit = std::chrono::seconds(60);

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

// The failure to load and set up that a load probe's early end is.
std::string LoadFailure(const ProbeEnd& end);

// Runs probes one after the other: the one read loop of the check. Every probe's leftover
// processes fail `processes` and its output goes to the notes.
class Prober {
  public:
    Prober(const CheckSettings& settings, ReportGroup* plugin, std::vector<std::string>* notes)
        : settings_(settings), plugin_(plugin), notes_(notes) {}

    // `doing` says what the probe did, for the report ("the load probe"); `callLimit` is the
    // time each call may take.
    ProbeEnd Run(const ProbeRequest& request, const std::string& doing, const Handler& handler,
                 Milliseconds callLimit = kCallLimit);

    const std::vector<std::string>& LeftProcesses() const { return leftProcesses_; }
    const std::string& Output() const { return output_; }

  private:
    // Handles one message; true when it ends the probe.
    bool Take(const Message& message, const std::string& doing, ProbeEnd& end, Milliseconds& limit,
              Milliseconds callLimit, const Handler& handler);

    void Note(const std::string& doing, size_t bytes);

    const CheckSettings& settings_;
    ReportGroup* plugin_;
    std::vector<std::string>* notes_;
    std::vector<std::string> leftProcesses_;
    std::string output_;
};

}  // namespace tessaryn::check
