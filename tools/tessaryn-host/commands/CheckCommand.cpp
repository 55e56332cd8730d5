// The check command: its options, the run of check, and the probe process the tool starts as.
#include <charconv>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <memory>

#include "check/CallCases.h"
#include "check/CheckRun.h"
#include "check/JunitReport.h"
#include "check/Probe.h"
#include "check/PropertyChoice.h"
#include "commands/CommandLine.h"
#include "commands/Commands.h"
#include "output/OutputFile.h"
#include "output/StandardStreams.h"
#include "probe/ProbeArguments.h"
#include "text/InputError.h"
#include "text/MessageText.h"

namespace tessaryn::tool {

namespace {

using namespace std::chrono_literals;

constexpr int kMostThreads = 64;
// Tessaryn's own plug-in is checked in a few seconds, and in well under a minute under an
// emulator: five minutes leave a sound plug-in of many functions, on a slow or busy machine,
// far from the limit, and still end a check whose every call is slow in a time a person waits.
constexpr int kDefaultTimeLimit = 300;
// A day: more than any check needs.
constexpr int kMostTimeLimit = 24 * 60 * 60;
// A check that has taken this long shows on a terminal what it is doing, in a line rewritten at
// most this often and showing at most this many bytes of what runs.
constexpr check::Milliseconds kQuietTime = 3s;
constexpr check::Milliseconds kProgressEvery = 250ms;
constexpr size_t kProgressWidth = 48;

// A seed is a whole number from 0 to 2^64 - 1, written in decimal: a minus sign or a larger
// number is refused rather than wrapped or clamped.
const CLI::Validator kSeedRange(
    [](const std::string& text) {
        uint64_t value = 0;
        const char* end = text.data() + text.size();
        const std::from_chars_result read = std::from_chars(text.data(), end, value);
        return read.ec == std::errc() && read.ptr == end
                   ? std::string()
                   : "must be a whole number from 0 to 18446744073709551615, not " + text;
    },
    "0..2^64-1");

// One line on standard error, rewritten in place with what the check is doing, and wiped
// when the check ends.
class ProgressLine {
  public:
    explicit ProgressLine(int timeLimit) : timeLimit_(timeLimit) {}
    ~ProgressLine() { Wipe(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Show(const std::string& doing, check::Milliseconds taken) {
        const check::Clock::time_point now = check::Clock::now();
        if (taken < kQuietTime || (shown_ > 0 && now - last_ < kProgressEvery)) {
            return;
        }
        last_ = now;
        char shown[kProgressWidth];
        const size_t length = PrintableInto(doing, LineBreaks::Escaped, shown, sizeof shown);
        const std::string line = "check: " + std::to_string(taken.count() / 1000) + " s of " +
                                 std::to_string(timeLimit_) + " s, " + std::string(shown, length);
        // Spaces wipe what a longer line before it left.
        std::cerr << '\r' << line << std::string(shown_ - std::min(shown_, line.size()), ' ')
                  << std::flush;
        shown_ = line.size();
    }

    // Before the report, which would otherwise follow the line on the terminal.
    void Wipe() {
        if (shown_ > 0) {
            std::cerr << '\r' << std::string(shown_, ' ') << '\r' << std::flush;
            shown_ = 0;
        }
    }

  private:
    int timeLimit_;
    size_t shown_ = 0;
    check::Clock::time_point last_;
};

struct CheckOptions {
    std::string pluginOption;
    std::string pluginWord;
    check::CheckSettings settings{"", 1, 4};
    int timeLimit = kDefaultTimeLimit;
    bool json = false;
    bool list = false;
    std::string only;
    std::string function;
    // A call by its identity, as the report's command under a failure names it; -1 for none.
    long long call = -1;
    std::string guard = "after";
    std::string services = "given";
    bool inProcess = false;
    bool onlyFailed = false;
    std::string junitPath;
};

// The names of a comma-separated list, empty ones included.
std::vector<std::string> ListedNames(const std::string& list) {
    std::vector<std::string> names(1);
    for (const char c : list) {
        if (c == ',') {
            names.emplace_back();
        } else {
            names.back() += c;
        }
    }
    return names;
}

// A check that every name of a comma-separated list is a property's.
CLI::Validator PropertyList() {
    std::vector<std::string> names;
    for (const check::PropertyText& text : check::kProperties) {
        names.emplace_back(text.name);
    }
    const CLI::Validator property = OneOf(names);
    return CLI::Validator(
        [property](const std::string& list) {
            for (std::string name : ListedNames(list)) {
                if (std::string refusal = property(name); !refusal.empty()) {
                    return refusal;
                }
            }
            return std::string();
        },
        "PROPERTY[,PROPERTY...]");
}

check::CheckSelection Selection(const CheckOptions& options) {
    check::CheckSelection selection;
    if (!options.only.empty()) {
        std::vector<check::Property> only;
        for (const std::string& name : ListedNames(options.only)) {
            only.push_back(*check::PropertyNamed(name));
        }
        selection.properties = check::PropertyChoice(only);
    }
    selection.function = options.function;
    if (options.call >= 0) {
        // One call judges what the calls probe judges, and nothing that needs other probes.
        selection.properties = check::PropertyChoice(check::JudgedBy(check::ProbeKind::Calls));
        check::ChosenCall call;
        call.services = options.services == "before" ? check::Services::Before
                        : options.services == "null" ? check::Services::NullSlots
                                                     : check::Services::Given;
        call.call = static_cast<size_t>(options.call);
        call.placement = options.guard == "before" ? check::Placement::StartAtGuard
                                                   : check::Placement::EndAtGuard;
        call.inProcess = options.inProcess;
        selection.call = call;
    }
    return selection;
}

int RunCheckCommand(CheckOptions& options) {
    if (options.list) {
        check::WritePropertyList(std::cout, options.json);
        return 0;
    }
    check::CheckSettings& settings = options.settings;
    settings.pluginPath =
        options.pluginWord.empty() ? options.pluginOption : PluginFile(options.pluginWord);
    // Nothing is probed until the JUnit file is known to be writable, and to be none of the
    // files the check reads or writes.
    std::unique_ptr<PendingFile> junit;
    if (!options.junitPath.empty()) {
        junit = std::make_unique<PendingFile>(options.junitPath);
        RefuseClashes({{"--junit " + junit->Path(), junit->Identity()}},
                      {{"the plug-in " + settings.pluginPath, RegularFile(settings.pluginPath)},
                       {"standard output", StandardStreamFile(1)},
                       {"standard error", StandardStreamFile(2)}});
    }
    check::CheckBudget budget{std::chrono::seconds(options.timeLimit), {}};
    // Progress goes only to a person watching: a log or a test's output stays as the report.
    ProgressLine progress(options.timeLimit);
    if (StandardErrorIsTerminal()) {
        budget.progress = [&progress](const std::string& doing, check::Milliseconds taken) {
            progress.Show(doing, taken);
        };
    }
    const check::CheckReport report = check::RunCheck(settings, budget, Selection(options));
    progress.Wipe();
    if (junit != nullptr) {
        junit->Write([&](std::ostream& out) { check::WriteJunit(out, report); });
        junit->Commit();
    }
    if (options.json) {
        check::WriteJson(std::cout, report);
    } else {
        check::WriteText(std::cout, report, options.onlyFailed);
    }
    if (report.refused) {
        return 2;
    }
    return report.Count(check::Verdict::Fail) == 0 && !report.unfinished ? 0 : 1;
}

}  // namespace

Command AddCheckCommand(CLI::App& tool) {
    CLI::App* command = tool.add_subcommand(
        "check",
        "calls every function of the plug-in as a hostile but lawful host may, each probe in a "
        "process of its own; status 0 when every property holds, 1 when one fails");
    auto options = std::make_shared<CheckOptions>();
    AddPluginOption(*command, options->pluginOption);
    command->add_option("path", options->pluginWord, "the plug-in to check, as --plugin")
        ->excludes(command->get_option("--plugin"));
    command
        ->add_option("--seed", options->settings.seed,
                     "seed of the random arguments; the same seed makes the same calls")
        ->check(kSeedRange)
        ->capture_default_str();
    command->add_option("--threads", options->settings.threads, "threads of the threads probe")
        ->check(CLI::Range(1, kMostThreads))
        ->capture_default_str();
    command
        ->add_option("--level", options->settings.level,
                     "how deep: 1 a quick smoke check, 2 the default, 3 more calls and longer "
                     "thread rounds; each level makes every call of the level below")
        ->check(CLI::Range(check::kQuickLevel, check::kDeepestLevel))
        ->capture_default_str();
    command
        ->add_option("--time-limit", options->timeLimit,
                     "seconds the whole check may take; what is unfinished then is skipped in the "
                     "report, with status 1")
        ->check(CLI::Range(1, kMostTimeLimit))
        ->capture_default_str();
    AddIsolationOption(*command, options->settings.isolation);
    command->add_flag("--json", options->json, "the report as one JSON document")
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    command
        ->add_option("--only", options->only,
                     "check just these properties (and load and table), with the probes they "
                     "need; the others are skipped as left out")
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw)
        ->check(PropertyList());
    command
        ->add_option("--function", options->function,
                     "check just this function of the table, matched without regard to case; "
                     "the plug-in's own properties still run")
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    command
        ->add_option("--case", options->call,
                     "with --function, make just this call of the function's, numbered as the "
                     "command under a failure names it, alone in a fresh probe")
        ->check(CLI::NonNegativeNumber)
        ->needs(command->get_option("--function"))
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw)
        ->excludes(command->get_option("--only"));
    command
        ->add_option("--guard", options->guard,
                     "with --case, the guard page the call meets: after the end of each array, or "
                     "before its start (after the call against the other, as check makes them)")
        ->check(OneOf({"after", "before"}))
        ->needs(command->get_option("--case"))
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw)
        ->capture_default_str();
    command
        ->add_option("--services", options->services,
                     "with --case, what the plug-in has of the host's services: given, before "
                     "SetSiteInterface, or null slots")
        ->check(OneOf({"given", "before", "null"}))
        ->needs(command->get_option("--case"))
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw)
        ->capture_default_str();
    command
        ->add_flag("--in-process", options->inProcess,
                   "with --case, make the call in this process, outside the probe's sandbox, so "
                   "that a debugger can stop in the plug-in; the verdict is advisory")
        ->needs(command->get_option("--case"))
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    command
        ->add_flag("--only-failed", options->onlyFailed,
                   "the report's failures alone, with its last line")
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw)
        ->excludes(command->get_option("--json"));
    command
        ->add_option("--junit", options->junitPath,
                     "also write the report as JUnit XML to this file, as continuous-integration "
                     "servers read it")
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    command
        ->add_flag("--list", options->list,
                   "list every property with what holds when it does, and check nothing")
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw)
        ->excludes(command->get_option("--plugin"))
        ->excludes(command->get_option("path"))
        ->excludes(command->get_option("--only"))
        ->excludes(command->get_option("--function"))
        ->excludes(command->get_option("--only-failed"))
        ->excludes(command->get_option("--junit"));
    return {command, [options] { return RunCheckCommand(*options); }};
}

std::function<int()> ProbeProcessAction(int count, char** arguments) {
    if (!check::IsProbeArguments(count - 1, arguments + 1)) {
        return {};
    }
    return [arguments] {
        const check::ProbeStart start = check::ReadProbeArguments(arguments + 1);
        check::OpenInheritedChannel(start);
        return check::RunProbe(start.settings, start.request);
    };
}

}  // namespace tessaryn::tool
