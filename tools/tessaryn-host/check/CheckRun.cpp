#include "check/CheckRun.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>

#include "check/ProbeProcess.h"
#include "standin/Plugin.h"
#include "standin/PluginLibrary.h"

namespace tessaryn::check {

namespace {

using namespace std::chrono_literals;

// A probe process may take long to start (a second process under an emulator), a call may not.
constexpr std::chrono::milliseconds kStartLimit = 60s;
constexpr std::chrono::milliseconds kCallLimit = 2s;
// Once a function has hung, its other hangs add nothing to the report but time.
constexpr std::chrono::milliseconds kLimitAfterHang = 250ms;
constexpr std::chrono::milliseconds kRoundLimit = 60s;
// The calls made on several threads at once, and after the host's services record is gone.
constexpr size_t kThreadCalls = 48;
constexpr size_t kCopyCalls = 16;
// A function whose calls end this many probe processes is probed no further: a new process per
// call would take hours where a process starts slowly, and the first failures are reported.
constexpr int kMostProcessEnds = 200;

const char* const kPluginProperties[] = {"info-record", "info-bounds", "site-bounds", "table",
                                         "table-address"};
const char* const kFunctionProperties[] = {"returns",    "bounds",  "exceptions",
                                           "time",       "result",  "filled",
                                           "repeatable", "threads", "site-copy"};

std::string Counted(size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

struct Function {
    int index;
    size_t arrays;
    size_t numbers;
    std::string name;
};

// A probe's line, split into its first words and the rest.
struct Message {
    std::string word;
    std::string property;
    std::string where;
    std::string rest;
};

Message Parse(const std::string& line) {
    Message message;
    std::istringstream words(line);
    words >> message.word >> message.property;
    if (message.word == "fail" || message.word == "function") {
        words >> message.where;
    }
    std::getline(words >> std::ws, message.rest);
    return message;
}

template <size_t N>
ReportGroup NewGroup(const std::string& title, const char* const (&properties)[N]) {
    ReportGroup group{title, {}};
    for (const char* property : properties) {
        group.properties.push_back({property, Verdict::Pass, "", ""});
    }
    return group;
}

void Record(ReportGroup& group, const std::string& property, Verdict verdict,
            const std::string& call, const std::string& detail) {
    for (PropertyResult& result : group.properties) {
        if (result.property == property && result.verdict != Verdict::Fail) {
            result = {property, verdict, call, detail};
            return;
        }
    }
}

bool Failed(const ReportGroup& group, const std::string& property) {
    for (const PropertyResult& result : group.properties) {
        if (result.property == property) {
            return result.verdict == Verdict::Fail;
        }
    }
    return false;
}

// The probes of the plug-in's records, and the table's usable entries.
std::vector<Function> CheckRecords(const CheckSettings& settings, ReportGroup& group) {
    std::vector<Function> functions;
    for (ProbeKind kind :
         {ProbeKind::InfoRecord, ProbeKind::InfoBounds, ProbeKind::SiteBounds, ProbeKind::Table}) {
        ProbeRequest request;
        request.kind = kind;
        ProbeProcess process(settings, request);
        std::string line;
        ProbeProcess::Next next;
        bool finished = false;
        while ((next = process.Read(line, kStartLimit)) == ProbeProcess::Next::Line) {
            const Message message = Parse(line);
            if (message.word == "fail") {
                Record(group, message.property, Verdict::Fail, "", message.rest);
            } else if (message.word == "fault") {
                Record(group, message.property, Verdict::Fail, "", message.rest);
                finished = true;
            } else if (message.word == "function") {
                functions.push_back({std::stoi(message.property), std::stoul(message.where),
                                     std::stoul(message.rest.substr(0, message.rest.find(' '))),
                                     message.rest.substr(message.rest.find(' ') + 1)});
            } else if (message.word == "end") {
                finished = true;
            }
        }
        if (next == ProbeProcess::Next::TimedOut) {
            process.Kill();
        }
        if (!finished) {
            Record(group, CrashProperty(kind), Verdict::Fail, "",
                   next == ProbeProcess::Next::TimedOut
                       ? "no answer within " + std::to_string(kStartLimit.count() / 1000) + " s"
                       : "the probe process ended early: " + process.EndDescription());
        }
    }
    return functions;
}

class FunctionCheck {
  public:
    FunctionCheck(const CheckSettings& settings, const Function& function)
        : settings_(settings),
          function_(function),
          group_(NewGroup(function.name + " (" + Counted(function.arrays, "array") + ", " +
                              Counted(function.numbers, "number") + ")",
                          kFunctionProperties)),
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
        const std::vector<size_t> threadCases = Passing(300, kThreadCalls);
        if (threadCases.empty()) {
            Record(group_, "threads", Verdict::Skip, "", "no call passed on its own");
        } else {
            RunThreads(threadCases);
        }
        const std::vector<size_t> copyCases = Passing(-1, kCopyCalls);
        if (copyCases.empty()) {
            Record(group_, "site-copy", Verdict::Skip, "", "no call passed on its own");
        } else {
            RunCopy(copyCases);
        }
        return group_;
    }

  private:
    std::string Describe(Services services, size_t index) const {
        return DescribeCall(function_.name, function_.arrays, Cases(services)[index], services);
    }

    const std::vector<CallCase>& Cases(Services services) const {
        std::vector<CallCase>& cases = cases_[static_cast<int>(services)];
        if (cases.empty()) {
            cases = BuildCases(function_.arrays, function_.numbers, settings_.seed, services);
        }
        return cases;
    }

    void Fail(const std::string& property, Services services, size_t index,
              const std::string& detail) {
        Record(group_, property, Verdict::Fail, Describe(services, index), detail);
        if (services == Services::Given) {
            failedCases_.insert(index);
        }
    }

    // Runs every call, a new process after each one that ends its process.
    void RunCalls(Services services) {
        const size_t count = Cases(services).size();
        size_t next = 0;
        while (next < count && processEnds_ < kMostProcessEnds) {
            ProbeRequest request;
            request.kind = ProbeKind::Calls;
            request.function = function_.index;
            request.services = services;
            request.first = next;
            ProbeProcess process(settings_, request);
            std::string line;
            size_t current = next;
            bool faulted = false;
            ProbeProcess::Next outcome;
            auto wait = kStartLimit;
            while ((outcome = process.Read(line, wait)) == ProbeProcess::Next::Line) {
                const Message message = Parse(line);
                if (message.word == "start") {
                    current = std::stoul(message.property);
                    wait = limit_;
                } else if (message.word == "fail") {
                    Fail(message.property, services, std::stoul(message.where), message.rest);
                } else if (message.word == "fault") {
                    Fail(message.property, services, current, message.rest);
                    faulted = true;
                } else if (message.word == "end") {
                    return;
                }
            }
            if (outcome == ProbeProcess::Next::TimedOut) {
                process.Kill();
                Fail("time", services, current,
                     "no result within " + std::to_string(wait.count()) + " ms");
                limit_ = kLimitAfterHang;
            } else if (!faulted) {
                Fail("returns", services, current,
                     "the process ended during the call: " + process.EndDescription());
            }
            next = current + 1;
            ++processEnds_;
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

    void RunThreads(const std::vector<size_t>& cases) {
        ProbeRequest request;
        request.kind = ProbeKind::Threads;
        request.function = function_.index;
        request.cases = cases;
        ProbeProcess process(settings_, request);
        std::string line;
        ProbeProcess::Next outcome;
        while ((outcome = process.Read(line, kRoundLimit)) == ProbeProcess::Next::Line) {
            const Message message = Parse(line);
            if (message.word == "fail") {
                Fail("threads", Services::Given, std::stoul(message.where), message.rest);
            } else if (message.word == "fault") {
                Record(group_, "threads", Verdict::Fail, "calls on several threads at once",
                       message.rest);
            } else if (message.word == "end") {
                return;
            }
        }
        if (outcome == ProbeProcess::Next::TimedOut) {
            process.Kill();
        }
        Record(group_, "threads", Verdict::Fail, "calls on several threads at once",
               outcome == ProbeProcess::Next::TimedOut
                   ? "no result within " + std::to_string(kRoundLimit.count() / 1000) + " s"
                   : "the process ended: " + process.EndDescription());
    }

    // Only a touch of the freed record breaks this property; any other fault is another's.
    void RunCopy(const std::vector<size_t>& cases) {
        ProbeRequest request;
        request.kind = ProbeKind::Copy;
        request.function = function_.index;
        request.cases = cases;
        ProbeProcess process(settings_, request);
        std::string line;
        size_t current = cases.front();
        bool started = false;
        while (process.Read(line, started ? limit_ : kStartLimit) == ProbeProcess::Next::Line) {
            const Message message = Parse(line);
            if (message.word == "start") {
                current = std::stoul(message.property);
                started = true;
            } else if (message.word == "fault" && message.property == "site-copy") {
                Record(group_, "site-copy", Verdict::Fail, Describe(Services::Given, current),
                       message.rest);
            }
        }
    }

    const CheckSettings& settings_;
    Function function_;
    ReportGroup group_;
    std::chrono::milliseconds limit_;
    mutable std::vector<CallCase> cases_[3];
    std::set<size_t> failedCases_;
    int processEnds_ = 0;
};

}  // namespace

CheckReport RunCheck(const CheckSettings& settings) {
    {
        // Fails here, with status 2, for a file that is no plug-in of this interface; nothing
        // of the plug-in is called in this process.
        const standin::PluginLibrary library(settings.pluginPath);
        standin::ResolveExports(library);
    }
    CheckReport report{settings.pluginPath, settings.seed, settings.threads, {}};
    ReportGroup records = NewGroup("Plug-in records", kPluginProperties);
    const std::vector<Function> functions = CheckRecords(settings, records);
    const bool tableUsable = !Failed(records, "table") || !functions.empty();
    report.groups.push_back(records);
    if (!tableUsable) {
        return report;
    }
    for (const Function& function : functions) {
        report.groups.push_back(FunctionCheck(settings, function).Run());
    }
    return report;
}

}  // namespace tessaryn::check
