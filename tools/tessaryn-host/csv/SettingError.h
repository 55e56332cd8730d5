// An input error whose words name settings of the reading, or that is about one of them, which
// the reader knows by what it is and its caller by how the user gives it (a command-line
// option, say): the caller writes them so.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "csv/SettingText.h"
#include "text/InputError.h"

namespace tessaryn::tool {

// What went wrong, in words that may name settings to give. About one setting, as well: with
// `given`, the value given that is at fault; without it, a value the input needs and was not
// given. what() writes the settings in their words.
class SettingError : public InputError {
  public:
    explicit SettingError(SettingText message)
        : InputError(message.Plain()), message_(std::move(message)) {}
    SettingError(CsvSetting setting, std::optional<std::string> given, SettingText message)
        : InputError(message.Plain()),
          setting_(setting),
          given_(std::move(given)),
          message_(std::move(message)) {}

    const std::optional<CsvSetting>& Setting() const { return setting_; }
    const std::optional<std::string>& Given() const { return given_; }
    // The message as written, before InputError escapes it for the terminal.
    const SettingText& Message() const { return message_; }

  private:
    std::optional<CsvSetting> setting_;
    std::optional<std::string> given_;
    SettingText message_;
};

// The words of an error, its settings kept apart when it names any.
inline SettingText TextOf(const InputError& error) {
    const auto* named = dynamic_cast<const SettingError*>(&error);
    return named != nullptr ? named->Message() : SettingText(error.what());
}

// Throws `error` again with `place` written before its words, whatever else it carries kept.
[[noreturn]] inline void ThrowAfter(const std::string& place, const InputError& error) {
    const auto* named = dynamic_cast<const SettingError*>(&error);
    if (named == nullptr) {
        throw InputError(place + error.what());
    }
    if (!named->Setting()) {
        throw SettingError(place + named->Message());
    }
    throw SettingError(*named->Setting(), named->Given(), place + named->Message());
}

}  // namespace tessaryn::tool
