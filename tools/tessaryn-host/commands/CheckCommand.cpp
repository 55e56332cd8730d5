// The check command: its options, the run of check, and the probe process the tool starts as.
#include <charconv>
#include <cstdint>
#include <iostream>
#include <memory>

#include "check/CheckRun.h"
#include "check/Probe.h"
#include "commands/CommandLine.h"
#include "commands/Commands.h"
#include "probe/ProbeArguments.h"
#include "text/InputError.h"

namespace tessaryn::tool {

namespace {

constexpr int kMostThreads = 64;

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

struct CheckOptions {
    std::string pluginOption;
    std::string pluginWord;
    check::CheckSettings settings{"", 1, 4};
    bool json = false;
};

int RunCheckCommand(CheckOptions& options) {
    check::CheckSettings& settings = options.settings;
    settings.pluginPath =
        options.pluginWord.empty() ? options.pluginOption : PluginFile(options.pluginWord);
    const check::CheckReport report = check::RunCheck(settings);
    if (options.json) {
        check::WriteJson(std::cout, report);
    } else {
        check::WriteText(std::cout, report);
    }
    if (report.refused) {
        return 2;
    }
    return report.Count(check::Verdict::Fail) == 0 ? 0 : 1;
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
    command->add_flag("--json", options->json, "the report as one JSON document")
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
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
