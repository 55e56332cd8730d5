// The plug-in option, the option words and the refusal messages that every command shares.
#include "commands/CommandLine.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "standin/HostError.h"
#include "text/MessageText.h"

namespace tessaryn::tool {

// The path returned need not exist: when neither place holds the plug-in, the one beside the
// program is given, so the caller still has a path to name.
std::string DefaultPlugin() {
    const std::filesystem::path beside = standin::DefaultPluginPath();
    if (std::filesystem::exists(beside)) {
        return beside.string();
    }
    // The joined path may hold "." and ".." steps; lexically_normal folds them by text alone,
    // without asking the file system.
    const std::filesystem::path installed =
        beside.parent_path() / TESSARYN_PLUGIN_FROM_TOOL / beside.filename();
    return std::filesystem::exists(installed) ? installed.lexically_normal().string()
                                              : beside.string();
}

void AddPluginOption(CLI::App& command, std::string& path) {
    // The default is set before the option is declared because capture_default_str records the
    // value `path` holds at that moment for the help text. The parser writes through the reference
    // later, so `path` must outlive the parse.
    path = DefaultPlugin();
    command.add_option("--plugin", path, "the plug-in to load")
        ->capture_default_str()
        ->transform(CLI::Validator(
            [](std::string& given) {
                // A transform rewrites the given word in place, and an empty return means
                // accepted. A plug-in that does not exist is therefore not refused here.
                given = PluginFile(given);
                return std::string();
            },
            ""));
}

void AddIsolationOption(CLI::App& command, check::Isolation& isolation) {
    command
        .add_option_function<std::string>(
            "--isolation",
            [&isolation](const std::string& word) {
                // The check below runs before this function, so any word but "seccomp" is "auto"
                // here. Without the option the function is not called and the caller's initial
                // value stands; default_str only feeds the help text.
                isolation =
                    word == "seccomp" ? check::Isolation::Filter : check::Isolation::Automatic;
            },
            "how the probes are kept from this process on Linux: auto, in namespaces of their "
            "own where the kernel allows and under a system-call filter; seccomp, under the "
            "filter alone")
        ->check(OneOf({"auto", "seccomp"}))
        ->default_str("auto");
}

std::string PluginFile(const std::string& path) {
    const std::filesystem::path given(path);
    // "lib/x.so" already says where it lies and is kept as written, and so is an empty path.
    if (path.empty() || given.has_parent_path() || given.has_root_name()) {
        return path;
    }
    // "x.so" becomes "./x.so". The folder step matters: a bare name would send the system's loader
    // through its library search instead of to this file.
    const std::filesystem::path here = std::filesystem::path(".") / given;
    std::error_code error;
    // The error_code overload keeps a folder that cannot be examined from throwing; it counts as
    // not found. When the file is in neither place, the result is still the one in the current
    // folder.
    if (!std::filesystem::exists(here, error)) {
        const std::filesystem::path beside =
            std::filesystem::path(standin::DefaultPluginPath()).parent_path() / given;
        if (std::filesystem::exists(beside, error)) {
            return beside.string();
        }
    }
    return here.string();
}

CLI::Validator OneOf(const std::vector<std::string>& words) {
    // Words that hold a comma are listed with blanks between them.
    const bool commas = std::none_of(words.begin(), words.end(), [](const std::string& word) {
        return word.find(',') != std::string::npos;
    });
    std::string list;
    for (const std::string& word : words) {
        // "auto" and "seccomp" are listed as "auto, seccomp", while , ; tab and | are listed as ",
        // ; tab |", where commas between them would be unreadable.
        list += (list.empty() ? "" : commas ? ", " : " ") + word;
    }
    // Both captures are copies because the validator is used at parse time, after the caller's
    // list may be gone. The comparison is exact, so "Auto" is refused where "auto" is listed.
    return CLI::Validator(
        [words, list](const std::string& value) {
            return std::find(words.begin(), words.end(), value) != words.end()
                       ? std::string()
                       : "'" + value + "' is not one of " + list;
        },
        "one of " + list);
}

namespace {

// The parsed command, or null when none was named.
const CLI::App* ParsedCommand(const CLI::App& tool) {
    const std::vector<const CLI::App*> parsed =
        tool.get_subcommands([](const CLI::App* command) { return command->parsed(); });
    return parsed.empty() ? nullptr : parsed.front();
}

std::string CommandNames(const CLI::App& tool) {
    std::string names;
    // An empty filter selects every subcommand, parsed or not.
    for (const CLI::App* command : tool.get_subcommands({})) {
        names += (names.empty() ? "" : ", ") + command->get_name();
    }
    return names;
}

// The message for a refused command line; empty to keep the parser's own.
std::string Refusal(const CLI::App& tool, const CLI::Error& error) {
    const CLI::App* command = ParsedCommand(tool);
    if (command == nullptr) {
        // With no command parsed, a leftover word is taken for a mistyped command; with no
        // leftover, none was given.
        const std::vector<std::string> rest = tool.remaining();
        return rest.empty() ? "no command given; the commands are " + CommandNames(tool)
                            : "unknown command '" + rest.front() + "'; the commands are " +
                                  CommandNames(tool);
    }
    const std::string name = command->get_name();
    // The parser hands over its base error type, so the kind of failure is found by a cast.
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        for (const CLI::Option* option : command->get_options()) {
            // Only options that refuse repetition count here; a list option such as --where may
            // hold several values rightly. Two values of --svg give "run: --svg is given twice;
            // give it once", and three give "3 times".
            if (option->count() > 1 &&
                option->get_multi_option_policy() == CLI::MultiOptionPolicy::Throw) {
                return name + ": " + option->get_name() + " is given " +
                       (option->count() == 2 ? std::string("twice")
                                             : std::to_string(option->count()) + " times") +
                       "; give it once";
            }
        }
    }
    // Leftover words come before the missing-option test: in "run --data f.csv -Close" the parser
    // complains that EXPR is missing, but the cause is that -Close was taken for an option. A lone
    // "-" is passed over by the size test.
    for (const std::string& word : command->remaining()) {
        if (word.size() > 1 && word[0] == '-' && word[1] != '-' && name == "run") {
            return "run: " + word +
                   " is no option of run; an expression that starts with '-' "
                   "is taken for one: write it in parentheses, \"(" +
                   word + ")\", or after --";
        }
        if (word.size() > 1 && word[0] == '-') {
            return name + ": " + word + " is no option of " + name + "; " + name +
                   " --help lists them";
        }
    }
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        for (const CLI::Option* option : command->get_options()) {
            // The first unmet requirement in order of declaration is named, so run without
            // arguments asks for --data before EXPR. A positional one reads "run needs an EXPR
            // argument: ...".
            if (option->get_required() && option->count() == 0) {
                return name + " needs " +
                       (option->get_positional() ? "an " + option->get_name() + " argument"
                                                 : option->get_name()) +
                       ": " + option->get_description();
            }
        }
    }
    return "";
}

}  // namespace

void SetRefusalMessages(CLI::App& tool) {
    // The parser passes the app that reports the error, and Refusal looks through its subcommands
    // to find which one was parsed.
    tool.failure_message([](const CLI::App* app, const CLI::Error& error) {
        const std::string refusal = Refusal(*app, error);
        return "tessaryn-host: " + (refusal.empty() ? std::string(error.what()) : refusal) +
               "\nRun with --help for more information.\n";
    });
}

void RequireWellFormed(const standin::Plugin& plugin) {
    const std::vector<std::string> problems = plugin.Problems();
    if (problems.empty()) {
        return;
    }
    // The message keeps its own line breaks; a name in it is shown as info shows it, escaped.
    std::string message =
        "plug-in " + Printable(plugin.Library().Path(), LineBreaks::Escaped) + " is malformed";
    // All problems go into one exception, each on its own indented line, so that a plug-in's
    // faults are seen together.
    for (const std::string& problem : problems) {
        message += "\n  " + Printable(problem, LineBreaks::Escaped);
    }
    throw standin::HostError(message);
}

}  // namespace tessaryn::tool
