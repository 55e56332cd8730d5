// Words for the user that name settings of a reading (the date format, the rows to keep...):
// the reader knows a setting by what it is, its caller by how the user gives it (a command-line
// option, say), and writes each one so.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessaryn::tool {

// The settings of a reading that the user may be asked to give or mend.
enum class CsvSetting {
    DateColumn,
    DateFormat,
    Where,
    Close,
    Decimal,
    Missing,
    // That the file has no header line: its first line is a bar.
    NoHeader,
};

// What a setting is, in words that need no command line: "date column".
const char* SettingWords(CsvSetting setting);

// Text in which some pieces are a setting with the value to give it (the decimal mark ",", or
// the date format alone), kept apart until the caller writes them.
class SettingText {
  public:
    SettingText() = default;
    SettingText(std::string text);
    SettingText(const char* text);
    // The setting, then `value` when it is not empty.
    SettingText(CsvSetting setting, std::string value);

    SettingText& operator+=(const SettingText& more);
    friend SettingText operator+(SettingText text, const SettingText& more) { return text += more; }

    bool Empty() const { return pieces_.empty(); }
    // The text with each setting written by `name` and followed by its value.
    std::string Written(const std::function<std::string(CsvSetting)>& name) const;
    // The text with each setting in its words ("the date format %d/%m/%Y"), for a caller that
    // writes no other.
    std::string Plain() const;

  private:
    struct Piece {
        std::optional<CsvSetting> setting;
        std::string text;
    };
    std::vector<Piece> pieces_;
};

}  // namespace tessaryn::tool
