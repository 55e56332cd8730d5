// Writes and reads the hidden command line of a probe process and opens its inherited channel.
#include "probe/ProbeArguments.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "probe/Channel.h"
#include "text/InputError.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tessaryn::check {

namespace {

// The command and the options in the order the command line gives them; a value follows each
// option.
constexpr const char* kCommand = "check";
enum Option { kPlugin, kSeed, kThreads, kLevel, kRequest, kChannel, kToken, kOptions };
constexpr const char* kOptionNames[kOptions] = {
    "--plugin", "--seed", "--threads", "--level", "--probe", "--probe-channel", "--probe-token",
};

template <typename Number>
Number ReadNumber(const char* option, std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, value);
    if (read.ec != std::errc() || read.ptr != end) {
        throw tool::InputError(std::string(option) + " is not a number: " + std::string(text));
    }
    return value;
}

// The request as its pipe brings it, up to the pipe's end, which the parent closes once it
// wrote it.
std::string ReadRequest(intptr_t pipe) {
    std::string text;
    char buffer[4096];
#if defined(_WIN32)
    DWORD got = 0;
    while (text.size() <= kLongestPayload &&
           ReadFile(reinterpret_cast<HANDLE>(pipe), buffer, sizeof buffer, &got, nullptr) &&
           got > 0) {
        text.append(buffer, got);
    }
    CloseHandle(reinterpret_cast<HANDLE>(pipe));
#else
    ssize_t got = 0;
    while (text.size() <= kLongestPayload &&
           (got = read(static_cast<int>(pipe), buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(got));
    }
    close(static_cast<int>(pipe));
#endif
    return text;
}

}  // namespace

std::string ProbeCommandLine(const std::string& program, const CheckSettings& settings,
                             intptr_t requestPipe, intptr_t channel) {
    const std::string values[kOptions] = {
        "\"" + settings.pluginPath + "\"",
        std::to_string(settings.seed),
        std::to_string(settings.threads),
        std::to_string(settings.level),
        std::to_string(static_cast<uintptr_t>(requestPipe)),
        std::to_string(static_cast<uintptr_t>(channel)),
        TokenText(settings.token),
    };
    std::string line = "\"" + program + "\" " + kCommand;
    for (int option = 0; option < kOptions; ++option) {
        line += std::string(" ") + kOptionNames[option] + " " + values[option];
    }
    return line;
}

bool IsProbeArguments(int count, const char* const* arguments) {
    if (count != 1 + 2 * kOptions || std::strcmp(arguments[0], kCommand) != 0) {
        return false;
    }
    for (int option = 0; option < kOptions; ++option) {
        if (std::strcmp(arguments[1 + 2 * option], kOptionNames[option]) != 0) {
            return false;
        }
    }
    return true;
}

ProbeStart ReadProbeArguments(const char* const* arguments) {
    const char* values[kOptions];
    for (int option = 0; option < kOptions; ++option) {
        values[option] = arguments[2 + 2 * option];
    }
    ProbeStart start;
    start.settings.pluginPath = values[kPlugin];
    start.settings.seed = ReadNumber<uint64_t>(kOptionNames[kSeed], values[kSeed]);
    start.settings.threads = ReadNumber<int>(kOptionNames[kThreads], values[kThreads]);
    start.settings.level = ReadNumber<int>(kOptionNames[kLevel], values[kLevel]);
    start.request = DecodeRequest(ReadRequest(
        static_cast<intptr_t>(ReadNumber<uintptr_t>(kOptionNames[kRequest], values[kRequest]))));
    start.channel =
        static_cast<intptr_t>(ReadNumber<uintptr_t>(kOptionNames[kChannel], values[kChannel]));
    if (!ParseToken(values[kToken], start.settings.token)) {
        throw tool::InputError(std::string(kOptionNames[kToken]) + " is not a token");
    }
    return start;
}

void OpenInheritedChannel(const ProbeStart& start) {
#if defined(_WIN32)
    SetHandleInformation(reinterpret_cast<HANDLE>(start.channel), HANDLE_FLAG_INHERIT, 0);
#endif
    OpenChannel(start.channel, start.settings.token);
}

}  // namespace tessaryn::check
