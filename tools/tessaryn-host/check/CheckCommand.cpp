/*
 * Turns the arguments of the check command into settings, runs the check and prints its report as
 * text or JSON. With --probe the same command instead carries out one decoded probe request and
 * returns that probe's result, with no report printed.
 */
#include <algorithm>
#include <iostream>

#include "CommandLine.h"
#include "Commands.h"
#include "InputError.h"
#include "check/Channel.h"
#include "check/CheckRun.h"
#include "standin/PluginLibrary.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace tool {

namespace {

constexpr int kMostThreads = 64;

uint64_t ParseCount(const std::string& option, const std::string& text, uint64_t most) {
    size_t used = 0;
    uint64_t value = 0;
    try {
        value = std::stoull(text, &used);
    } catch (const std::logic_error&) {
        // Both a missing number and one that overflows land here; 0 characters used then fails the
        // length test below.
        used = 0;
    }
    // A partly read text is refused: "12x" uses 2 of 3 characters. The minus sign needs its own
    // test because stoull accepts it and wraps the value round.
    if (used != text.size() || text.empty() || text[0] == '-' || value > most) {
        throw UsageError(option + " takes a whole number up to " + std::to_string(most) + ", not " +
                         text);
    }
    return value;
}

}  // namespace

int CheckCommand(const std::vector<std::string>& args) {
    std::vector<std::string> rest = args;
    // ParseCommandLine is not told of --json, so it is taken out of the list first.
    const auto json = std::find(rest.begin(), rest.end(), "--json");
    const bool asJson = json != rest.end();
    if (asJson) {
        rest.erase(json);
    }
    const CommandLine commandLine =
        ParseCommandLine(rest, {"--plugin", "--seed", "--threads", "--probe"});
    // The plug-in may also be named without --plugin.
    if (commandLine.words.size() > 1 ||
        (commandLine.words.size() == 1 && commandLine.options.count("--plugin") != 0)) {
        throw UsageError("check takes one plug-in, not " + commandLine.words.back());
    }
    check::CheckSettings settings;
    settings.pluginPath = commandLine.words.empty()
                              ? commandLine.Option("--plugin", standin::DefaultPluginPath())
                              : commandLine.words.front();
    settings.seed = ParseCount("--seed", commandLine.Option("--seed", "1"), UINT64_MAX);
    settings.threads = static_cast<int>(
        ParseCount("--threads", commandLine.Option("--threads", "4"), kMostThreads));
    // ParseCount checks only the upper bound, so a 0 gets through it and is refused here.
    if (settings.threads < 1) {
        throw UsageError("--threads takes a whole number from 1 to " +
                         std::to_string(kMostThreads));
    }

    const std::string probe = commandLine.Option("--probe", "");
    if (!probe.empty()) {
        // A probe process that the check started on a platform without fork.
#if defined(_WIN32)
        check::OpenChannel(reinterpret_cast<intptr_t>(GetStdHandle(STD_OUTPUT_HANDLE)));
#else
        check::OpenChannel(1);
#endif
        return check::RunProbe(settings, check::DecodeRequest(probe));
    }

    const check::CheckReport report = check::RunCheck(settings);
    if (asJson) {
        check::WriteJson(std::cout, report);
    } else {
        check::WriteText(std::cout, report);
    }
    // Skipped properties do not count against the plug-in; one failed property is enough for exit
    // code 1.
    return report.Count(check::Verdict::Fail) == 0 ? 0 : 1;
}

}  // namespace tool
