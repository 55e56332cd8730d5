// Weighs each numeric cell's evidence to decide a semicolon file's decimal mark, and notes why.
#include "csv/FileDecimalMark.h"

#include "text/MessageText.h"

namespace tessaryn::tool {

// Holds the first cell seen of each kind of evidence, with its line, and derives the mark and the
// messages from which of the three are filled. One comma cell outweighs any number of point cells,
// in whatever order they come, so Mark can still change until the last numeric cell has been seen.
// Once a comma and a point cell are both held, further cells cannot change any answer, and they
// are no longer examined.
void FileDecimalMark::See(std::string_view cell, size_t line) {
    if (comma_.text.empty() || point_.text.empty()) {
        See(cell, EvidenceOf(cell), line);
    }
}

void FileDecimalMark::See(std::string_view cell, MarkEvidence evidence, size_t line) {
    Cell* kept = evidence == MarkEvidence::Comma    ? &comma_
                 : evidence == MarkEvidence::Point  ? &point_
                 : evidence == MarkEvidence::Either ? &either_
                                                    : nullptr;
    // An empty text marks a free slot, so later cells of the same kind never replace the first.
    if (kept != nullptr && kept->text.empty()) {
        kept->text = QuotedField(cell);
        kept->line = line;
    }
}

DecimalMark FileDecimalMark::Mark() const {
    return comma_.text.empty() ? DecimalMark::Point : DecimalMark::Comma;
}

std::string FileDecimalMark::Evidence() const {
    return comma_.text + " on line " + std::to_string(comma_.line);
}

SettingText FileDecimalMark::Note(const std::string& source) const {
    if (Mark() == DecimalMark::Comma) {
        return source + " writes decimal commas (" + Evidence() +
               "), so '.' groups digits in threes in every number; " +
               SettingText(CsvSetting::Decimal, ".") + " reads it with decimal points";
    }
    if (either_.text.empty() || !point_.text.empty()) {
        return {};
    }
    return source + ": numbers such as " + either_.text + " (line " + std::to_string(either_.line) +
           ") read with a decimal point, as nothing in the file says otherwise; if it writes "
           "decimal commas, where '.' groups thousands, give " +
           SettingText(CsvSetting::Decimal, ",");
}

}  // namespace tessaryn::tool
