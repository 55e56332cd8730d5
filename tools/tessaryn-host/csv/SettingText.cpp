// Builds words that name reader settings and writes them with each setting's name put in.
#include "csv/SettingText.h"

#include <utility>

namespace tessaryn::tool {

const char* SettingWords(CsvSetting setting) {
    switch (setting) {
        case CsvSetting::DateColumn:
            return "date column";
        case CsvSetting::DateFormat:
            return "dates' form";
        case CsvSetting::Where:
            return "rows to keep";
        case CsvSetting::Close:
            return "close column";
        case CsvSetting::Decimal:
            return "decimal mark";
        case CsvSetting::Missing:
            return "missing values' fate";
        case CsvSetting::NoHeader:
            return "headerless reading";
    }
    // Reached only by a value outside the enumeration. With no default label in the switch, a
    // compiler can warn when a new setting has no words here.
    return "";
}

SettingText::SettingText(std::string text) {
    // An empty text leaves no piece behind, so Empty() stays true and appending it changes
    // nothing.
    if (!text.empty()) {
        pieces_.push_back({std::nullopt, std::move(text)});
    }
}

SettingText::SettingText(const char* text) : SettingText(std::string(text)) {}

SettingText::SettingText(CsvSetting setting, std::string value)
    : pieces_{{setting, std::move(value)}} {}

SettingText& SettingText::operator+=(const SettingText& more) {
    for (const Piece& piece : more.pieces_) {
        // Plain text joins a plain last piece: "use " and then "the " become one piece, "use the
        // ". After a setting it opens a new piece, because the text inside a setting's piece is
        // that setting's value.
        if (!piece.setting && !pieces_.empty() && !pieces_.back().setting) {
            pieces_.back().text += piece.text;
        } else {
            pieces_.push_back(piece);
        }
    }
    return *this;
}

std::string SettingText::Written(const std::function<std::string(CsvSetting)>& name) const {
    std::string text;
    for (const Piece& piece : pieces_) {
        if (piece.setting) {
            text += name(*piece.setting);
            // A setting without a value gets no blank after its name, so the words that follow
            // bring their own spacing.
            if (!piece.text.empty()) {
                text += " ";
            }
        }
        text += piece.text;
    }
    return text;
}

std::string SettingText::Plain() const {
    return Written([](CsvSetting setting) { return "the " + std::string(SettingWords(setting)); });
}

}  // namespace tessaryn::tool
