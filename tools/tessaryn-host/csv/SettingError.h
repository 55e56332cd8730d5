// An input error about one of the reader's settings, which the reader knows by what it is and
// its caller by how the user gives it (a command-line option, say): the caller adds that.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "text/InputError.h"

namespace tessaryn::tool {

// The settings of a reading that the user may be asked to give or mend.
enum class CsvSetting {
    DateColumn,
    DateFormat,
    Where,
    Close,
};

// What went wrong with a setting: with `given`, the value given that is at fault; without it,
// a value the input needs and was not given. what() is the message alone.
class SettingError : public InputError {
  public:
    SettingError(CsvSetting setting, std::optional<std::string> given, std::string message)
        : InputError(message),
          setting_(setting),
          given_(std::move(given)),
          message_(std::move(message)) {}

    CsvSetting Setting() const { return setting_; }
    const std::optional<std::string>& Given() const { return given_; }
    // The message as written, before InputError escapes it for the terminal.
    const std::string& Message() const { return message_; }

  private:
    CsvSetting setting_;
    std::optional<std::string> given_;
    std::string message_;
};

}  // namespace tessaryn::tool
