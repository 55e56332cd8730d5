// Runs a probe process to its end and turns its messages and its end into verdicts.
#include "check/Prober.h"

#include <algorithm>
#include <map>

#include "check/Probe.h"
#include "probe/Channel.h"
#include "probe/ProbeProcess.h"
#include "support/Counted.h"

namespace tessaryn::check {

namespace {

using namespace std::chrono_literals;

// A probe process may take long to start (a second process under an emulator); loading and
// setting the plug-in up may take a while.
constexpr Milliseconds kStartLimit = 60s;
// Replaces kStartLimit as the wait for the next message once the probe has said "ready", and holds
// until its first "start" or "round".
constexpr Milliseconds kLoadLimit = 10s;
// Notes kept of what the plug-in wrote, and how much of each.
constexpr size_t kMostNotes = 10;
// Counted in bytes of the kept output; a longer output is cut there and "..." added.
constexpr size_t kNoteLength = 160;

// Turns the fields of one frame into a Message, or nothing when the word is unknown, the number of
// fields is wrong or a field is malformed. The counts include the word itself: "fail" has 5,
// namely the word, property number, call, placement and detail. The caller must pass at least one
// field, since the word is read before any check.
std::optional<Message> Parse(std::vector<std::string> fields) {
    static const std::map<std::string, size_t> kFieldCounts = {
        {"ready", 1}, {"loaded", 1}, {"end", 1},    {"info", 2}, {"table", 3},
        {"entry", 9}, {"start", 3},  {"round", 2},  {"pass", 2}, {"skip", 3},
        {"fail", 5},  {"fault", 3},  {"refused", 2}};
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
    // Index of the call field, with the placement right after it: "start" carries them in fields 1
    // and 2, "fail" in 2 and 3 because its property number comes first. 0 can stand for "no call
    // field", as field 0 holds the word.
    const size_t callField = message.word == "start" ? 1 : message.word == "fail" ? 2 : 0;
    if (callField > 0) {
        // A "-" means outside any call and leaves message.call empty; other text has to be a
        // number.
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
    // The record travels as raw bytes, so a handler may rely on getting exactly one whole
    // PluginInfo.
    if (message.word == "info" && fields[1].size() != sizeof(PluginInfo)) {
        return std::nullopt;
    }
    // Moved last, because the checks above still read the fields.
    message.fields = std::move(fields);
    return message;
}

}  // namespace

std::string Seconds(Milliseconds limit) {
    // From one second up the rest is dropped, so 2400 ms reads "2 s", while 250 ms reads "250 ms".
    return limit >= 1s ? std::to_string(limit.count() / 1000) + " s"
                       : std::to_string(limit.count()) + " ms";
}

Milliseconds LimitFor(Milliseconds base, int32_t length) {
    // Multiplied before it is divided, so that arrays under a million elements gain time too:
    // 250000 elements add 4000 * 250000 / 1000000 = 1000 ms. A negative length adds nothing.
    return base + kLimitPerMillion * std::max<int32_t>(length, 0) / 1000000;
}

// A time-out's detail starts with "no answer within", so the result reads "loading and setting up
// gave no answer within 10 s". Other details stand as they are.
std::string LoadFailure(const ProbeEnd& end) {
    if (end.how == ProbeEnd::How::TimedOut) {
        return "loading and setting up gave " + end.detail;
    }
    return end.detail;
}

// Only digits pass, so the signs and leading spaces that stoull would accept are refused. At most
// 18 digits always fit 64 bits, which keeps stoull from throwing.
std::optional<size_t> Number(const std::string& text) {
    if (text.empty() || text.size() > 18 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return static_cast<size_t>(std::stoull(text));
}

// The check's time runs from this construction, not from the first probe. The settings are kept by
// reference and the rest by pointer, so they must outlive the Prober.
Prober::Prober(const CheckSettings& settings, ReportGroup* plugin, std::vector<std::string>* notes,
               const CheckBudget* budget)
    : settings_(settings), plugin_(plugin), notes_(notes), budget_(budget), start_(Clock::now()) {}

bool Prober::PastLimit() const {
    return budget_ != nullptr && Clock::now() - start_ >= budget_->timeLimit;
}

// Reads budget_ unchecked: call it only after PastLimit() has returned true, which it never does
// without a budget.
TimeLimitReached Prober::Stop() {
    unfinished_ = "not finished within the time limit of " + Seconds(budget_->timeLimit);
    return {*unfinished_};
}

Milliseconds Prober::Within(Milliseconds limit) const {
    if (budget_ == nullptr) {
        return limit;
    }
    // Rounded up, so that a wait that ends at the time left ends at the time limit.
    const auto left = std::chrono::ceil<Milliseconds>(start_ + budget_->timeLimit - Clock::now());
    // With 3 s left, a limit of 10 s becomes 3 s. Past the time limit `left` is negative and the
    // wait becomes 0.
    return std::max(Milliseconds(0), std::min(limit, left));
}

void Prober::Tell(const std::string& doing) const {
    if (budget_ != nullptr && budget_->progress) {
        budget_->progress(doing, std::chrono::duration_cast<Milliseconds>(Clock::now() - start_));
    }
}

// Reads messages until Take, the channel, a wait or the time limit ends the loop. `limit` is the
// wait for the next message, and Take changes it as the probe moves from starting to loading to
// calls. Every way out of the loop goes through the reporting below it.
ProbeEnd Prober::Run(const ProbeRequest& request, const std::string& doing, const Handler& handler,
                     const CallLimit& callLimit) {
    if (PastLimit()) {
        throw Stop();
    }
    Tell(doing);
    const Clock::time_point started = Clock::now();
    ProbeEnd end;
    ProbeProcess process(settings_, request, RunProbe);
    std::vector<std::string> fields;
    Milliseconds limit = kStartLimit;
    bool over = false;
    // A probe that sends message after message is ended by the time limit as one that is
    // silent is.
    bool outOfTime = false;
    while (!over) {
        if (PastLimit()) {
            outOfTime = true;
            break;
        }
        switch (process.Read(fields, Within(limit))) {
            case ProbeProcess::Next::Message: {
                const std::optional<Message> message = Parse(fields);
                if (!message) {
                    end.how = ProbeEnd::How::Garbled;
                    end.detail = "the probe's channel carried a message that no probe sends";
                    over = true;
                    break;
                }
                over = Take(*message, doing, end, limit, callLimit, handler);
                break;
            }
            case ProbeProcess::Next::Garbled:
                end.how = ProbeEnd::How::Garbled;
                end.detail = "the probe's channel carried " + process.ChannelProblem();
                over = true;
                break;
            case ProbeProcess::Next::TimedOut:
                // Within may have cut this wait short. A wait that ran out because the whole
                // check's time did says nothing against the plug-in, so it is not recorded as
                // TimedOut.
                if (PastLimit()) {
                    outOfTime = true;
                    over = true;
                    break;
                }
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
    // Called however the loop ended, and before the exit status, the description of the end and
    // the output are read.
    const std::vector<std::string> left = process.Finish();
    // Ended means the process went without an "end" or "fault" message. With this one exit status
    // that counts as a fault of host-state, not as a plain early end.
    if (end.how == ProbeEnd::How::Ended && process.ExitStatus() == kChannelLostStatus) {
        end.how = ProbeEnd::How::Faulted;
        end.property = Property::HostState;
        end.detail = kChannelLost;
    } else if (end.how == ProbeEnd::How::Ended) {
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
    // These and output_ describe the latest probe only and are replaced by each Run; notes and
    // times add up.
    leftProcesses_ = left;
    output_ = process.Output();
    if (!output_.empty() && notes_ != nullptr) {
        Note(doing, process.OutputBytes());
    }
    times_.push_back({request.kind, request.function,
                      std::chrono::duration_cast<Milliseconds>(Clock::now() - started)});
    // Thrown only now, so that the leftover processes, output and time of the ended probe are
    // already recorded.
    if (outOfTime) {
        throw Stop();
    }
    return end;
}

// The probe runs to its end first, its frames piling up in memory, and only then are they read
// back through Take. The handler therefore hears nothing while the plug-in runs, and the channel
// must be switched to memory before RunProbeHere.
ProbeEnd Prober::RunHere(const ProbeRequest& request, const std::string& doing,
                         const Handler& handler) {
    Tell(doing);
    KeepChannelInMemory(settings_.token);
    // By its path: a debugger reads the libraries this process loads by the names they were
    // loaded by, and /proc/self/fd/N names a file of the debugger's own there.
    CheckSettings here = settings_;
    here.pluginFile = -1;
    RunProbeHere(here, request);
    const std::string frames = TakeKeptFrames();
    FrameReader reader(settings_.token);
    reader.Add(frames.data(), frames.size());
    ProbeEnd end;
    end.how = ProbeEnd::How::Ended;
    // Stands unless an "end" or "fault" message changes `end.how` below.
    end.detail = "the probe made in this process ended without its last message";
    // Take needs a limit and a CallLimit, but nothing waits on them here.
    Milliseconds limit = kCallLimit;
    const CallLimit noLimit = [](size_t) { return kCallLimit; };
    std::vector<std::string> fields;
    bool over = false;
    while (!over && reader.Take(fields) == FrameReader::Next::Message) {
        const std::optional<Message> message = Parse(fields);
        // A message that Parse refuses is passed over here, whereas Run ends the probe as garbled.
        over = message && Take(*message, doing, end, limit, noLimit, handler);
    }
    return end;
}

// Uses up the messages that steer the read loop and hands the verdicts and table data to the
// handler. "round" does both: it sets the limit and is passed on.
bool Prober::Take(const Message& message, const std::string& doing, ProbeEnd& end,
                  Milliseconds& limit, const CallLimit& callLimit, const Handler& handler) {
    if (message.word == "ready") {
        limit = kLoadLimit;
    } else if (message.word == "loaded") {
        end.loaded = true;
    } else if (message.word == "start") {
        end.loaded = true;
        // A "start" outside any call clears the call noted before, so that a later early end is
        // not put down to a call that had already returned.
        end.call = message.call;
        end.placement = message.placement;
        limit = message.call ? callLimit(*message.call) : kCallLimit;
        Tell(doing);
    } else if (message.word == "round") {
        limit = kRoundLimit;
        handler(message);
    } else if (message.word == "fault") {
        end.how = ProbeEnd::How::Faulted;
        end.property = message.property;
        end.detail = message.Detail();
        // Only a host-state failure without a call is recorded here; one that names a call goes to
        // the handler. Without a report group it is dropped.
        return true;
    } else if (message.word == "fail" && message.property == Property::HostState && !message.call) {
        // Any probe may find the host's state changed outside its calls.
        if (plugin_ != nullptr) {
            plugin_->Record(Property::HostState, Verdict::Fail, doing, message.Detail());
        }
    } else if (message.word == "end") {
        end.how = ProbeEnd::How::Finished;
        return true;
    } else {
        handler(message);
    }
    return false;
}

// Needs notes_, which Run checks. After ten notes the next probe with output adds one closing
// line, and from then on the size is past kMostNotes and nothing more is added.
void Prober::Note(const std::string& doing, size_t bytes) {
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

}  // namespace tessaryn::check
