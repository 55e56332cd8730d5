// Writes the command lines that make check's failures again.
#include "check/RerunCommand.h"

namespace tessaryn::check {

namespace {

// --threads is left out of a rerun when the setting equals this, so it has to agree with the
// command's own default.
constexpr int kDefaultThreads = 4;

// The command, the plug-in and the settings every rerun shares.
std::string Start(const CheckSettings& settings) {
    // The seed is always written out, even if it is the default, so that the rerun works from the
    // same one.
    std::string text = "tessaryn-host check " + ShellWord(settings.pluginPath) + " --seed " +
                       std::to_string(settings.seed);
    if (settings.level != kDefaultLevel) {
        text += " --level " + std::to_string(settings.level);
    }
    return text;
}

}  // namespace

// Returns the word bare when all its characters are on the list below, and otherwise in single
// quotes. An empty word becomes '', or the shell would drop the argument.
std::string ShellWord(const std::string& word) {
    bool plain = !word.empty();
    for (const char c : word) {
        const bool letter =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        plain = plain && (letter || std::string("_-./:=+,@%").find(c) != std::string::npos);
    }
    if (plain) {
        return word;
    }
    std::string quoted = "'";
    for (const char c : word) {
        // A single quote cannot be escaped inside single quotes, so the quoting is closed, an
        // escaped quote added and the quoting opened again: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Services::Given adds no option.
std::string CallRerun(const CheckSettings& settings, const std::string& function, Services services,
                      size_t call, Placement placement) {
    std::string text = Start(settings) + " --function " + ShellWord(function);
    if (services == Services::Before) {
        text += " --services before";
    } else if (services == Services::NullSlots) {
        text += " --services null";
    }
    return text + " --case " + std::to_string(call) + " --guard " +
           (placement == Placement::StartAtGuard ? "before" : "after");
}

// An empty function means a property of the plug-in itself.
std::string PropertyRerun(const CheckSettings& settings, const std::string& function,
                          const std::vector<Property>& properties) {
    std::string text = Start(settings);
    if (settings.threads != kDefaultThreads) {
        text += " --threads " + std::to_string(settings.threads);
    }
    if (!function.empty()) {
        text += " --function " + ShellWord(function);
    }
    text += " --only ";
    for (size_t i = 0; i < properties.size(); ++i) {
        // Joined by commas without spaces, so the list stays one shell argument.
        text += (i > 0 ? "," : "") + std::string(NameOf(properties[i]));
    }
    return text;
}

}  // namespace tessaryn::check
