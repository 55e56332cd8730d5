// A semicolon file's decimal mark, decided from all of its numeric cells.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "csv/CellNumber.h"
#include "csv/SettingText.h"

namespace tessaryn::tool {

// A semicolon file's decimal mark, decided from all of its numeric cells, not cell by cell: one
// cell that reads only with a decimal comma ("1.469,25", "1,5", "5.792.140.000") makes it a
// decimal-comma file, where '.' groups thousands in every cell ("1.470" is 1470). Otherwise the
// mark is a point; where the file's dotted numbers could mean either ("1.470" and no "1.5"),
// the choice comes with a note.
class FileDecimalMark {
  public:
    // Looks at one numeric cell; or at one whose evidence is known.
    void See(std::string_view cell, size_t line);
    void See(std::string_view cell, MarkEvidence evidence, size_t line);

    // The file's mark.
    DecimalMark Mark() const;
    // A note for the user on how the mark was chosen, or empty when nothing needs saying.
    SettingText Note(const std::string& source) const;
    // The cell that decided a decimal comma, for messages: "'1.469,25' on line 2".
    std::string Evidence() const;

  private:
    struct Cell {
        std::string text;
        size_t line = 0;
    };
    Cell comma_;
    Cell point_;
    Cell either_;
};

}  // namespace tessaryn::tool
