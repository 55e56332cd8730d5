// Reads a cell as a number with its grouping and decimal marks, and what it shows of the mark.
#include "csv/CellNumber.h"

#include <algorithm>
#include <cmath>

#include "support/AsciiText.h"
#include "text/NumberText.h"

namespace tessaryn::tool {

namespace {

bool IsMissingText(std::string_view text) {
    return std::any_of(kMissingWords.begin(), kMissingWords.end(), [&](std::string_view missing) {
        return support::EqualIgnoringAsciiCase(text, missing);
    });
}

using support::IsAsciiDigit;

// Removes a leading currency sign, if any.
void SkipCurrency(std::string_view& text) {
    for (std::string_view sign : {"$", "\u20ac", "\u00a3"}) {
        if (text.substr(0, sign.size()) == sign) {
            text.remove_prefix(sign.size());
            return;
        }
    }
}

// The number's text with grouping marks removed and a '.' for its decimal mark; false when the
// groups are not threes after a first group of one to three digits.
bool Ungroup(std::string_view text, char group, char decimal, std::string& out) {
    size_t integerEnd = 0;
    while (integerEnd < text.size() &&
           (IsAsciiDigit(text[integerEnd]) || text[integerEnd] == group)) {
        ++integerEnd;
    }
    const std::string_view integer = text.substr(0, integerEnd);
    if (integer.find(group) != std::string_view::npos) {
        const size_t first = integer.find(group);
        if (first == 0 || first > 3 || (integer.size() - first) % 4 != 0) {
            return false;
        }
        // A mark at every fourth place from the first one, and a digit everywhere between.
        for (size_t at = first; at < integer.size(); ++at) {
            if ((integer[at] == group) != ((at - first) % 4 == 0)) {
                return false;
            }
        }
    }
    out.clear();
    for (char c : integer) {
        if (c != group) {
            out += c;
        }
    }
    for (char c : text.substr(integerEnd)) {
        if (c == group) {
            return false;
        }
        out += c == decimal ? '.' : c;
    }
    return true;
}

}  // namespace

CellNumber ReadCellNumber(std::string_view cell, DecimalMark mark) {
    std::string_view text = support::TrimBlanks(cell);
    if (text.empty()) {
        return {CellNumber::Kind::Missing, 0.0f};
    }
    const bool comma = mark == DecimalMark::Comma;
    // Most cells are plain numbers: read them in place. A mark that groups digits, or a decimal
    // comma, ends the number early, and such a cell is read below; with a decimal comma, a '.'
    // may only group.
    if ((IsAsciiDigit(text.front()) ||
         (text.size() > 1 && text.front() == '-' && IsAsciiDigit(text[1]))) &&
        !(comma && text.find('.') != std::string_view::npos)) {
        const FloatText read = ReadFloat(text);
        if (read.kind == FloatText::Kind::Number) {
            return {CellNumber::Kind::Number, read.value};
        }
    }
    if (IsMissingText(text)) {
        return {CellNumber::Kind::Missing, 0.0f};
    }
    std::string number;
    if (text.front() == '-' || text.front() == '+') {
        number += text.front();
        text.remove_prefix(1);
    }
    SkipCurrency(text);
    std::string digits;
    if (!Ungroup(text, comma ? '.' : ',', comma ? ',' : '.', digits)) {
        return {CellNumber::Kind::NotANumber, 0.0f};
    }
    number += digits;
    const FloatText read = ReadFloat(number);
    switch (read.kind) {
        case FloatText::Kind::Number:
            // A NaN spelt any other way is missing too.
            return {std::isnan(read.value) ? CellNumber::Kind::Missing : CellNumber::Kind::Number,
                    read.value};
        case FloatText::Kind::OutOfRange:
            return {CellNumber::Kind::OutOfRange, 0.0f};
        case FloatText::Kind::NotANumber:
            break;
    }
    return {CellNumber::Kind::NotANumber, 0.0f};
}

MarkEvidence EvidenceFrom(const CellNumber& point, const CellNumber& comma) {
    const bool pointReads = point.kind == CellNumber::Kind::Number;
    const bool commaReads = comma.kind == CellNumber::Kind::Number;
    if (pointReads && commaReads) {
        return point.value == comma.value ? MarkEvidence::None : MarkEvidence::Either;
    }
    if (pointReads != commaReads) {
        return pointReads ? MarkEvidence::Point : MarkEvidence::Comma;
    }
    return MarkEvidence::None;
}

MarkEvidence EvidenceOf(std::string_view cell) {
    if (cell.find_first_of(".,") == std::string_view::npos) {
        return MarkEvidence::None;
    }
    return EvidenceFrom(ReadCellNumber(cell, DecimalMark::Point),
                        ReadCellNumber(cell, DecimalMark::Comma));
}

}  // namespace tessaryn::tool
