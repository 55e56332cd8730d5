// How a price file's cell reads as a number, a missing value or neither, and what it says about
// the file's decimal mark.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tessaryn::tool {

// The words that stand for a missing value besides an empty cell, as messages write them; a cell
// matches one without regard to ASCII case.
constexpr std::array<std::string_view, 6> kMissingWords = {"null", "NaN", "N/A", "NA", "-", "#N/A"};

// What one numeric cell of a price file holds.
struct CellNumber {
    enum class Kind {
        // A number, in `value`.
        Number,
        // Empty, or one of kMissingWords: the value is missing.
        Missing,
        // A number beyond the single range.
        OutOfRange,
        // Anything else.
        NotANumber,
    };
    Kind kind;
    float value;
};

// The mark between a number's integer and fraction digits. The other of '.' and ',' may group
// the integer digits in threes.
enum class DecimalMark { Point, Comma };

// Reads a cell as price files write numbers: an optional sign and currency sign ($, €, £), then
// a decimal or exponent form, or inf. With DecimalMark::Point, '.' is the decimal mark and ','
// may group ("1,234.5"); with DecimalMark::Comma, ',' is the decimal mark and '.' may group
// ("1.469,25", "5.792.140.000"). A value that underflows reads as the nearest single, 0 or a
// subnormal.
CellNumber ReadCellNumber(std::string_view cell, DecimalMark mark);

// What a cell says about its file's decimal mark.
enum class MarkEvidence {
    // Nothing: no mark, or both readings give the same value, or neither reads.
    None,
    // It reads only with a decimal point ("1.5", "1,234.5").
    Point,
    // It reads only with a decimal comma ("1,5", "1.469,25", "5.792.140.000").
    Comma,
    // It reads both ways, as different numbers ("1.470", "1,234").
    Either,
};
MarkEvidence EvidenceOf(std::string_view cell);
// The same, from the cell's readings with each mark.
MarkEvidence EvidenceFrom(const CellNumber& point, const CellNumber& comma);

}  // namespace tessaryn::tool
