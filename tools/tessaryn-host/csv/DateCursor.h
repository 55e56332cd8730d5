// Reading a date text left to right, shared by the fixed day forms and the strftime-style
// formats: the month names, the cursor and the day it fills.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/AsciiText.h"

namespace tessaryn::tool::dates {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};

using support::AsciiLower;
using support::IsAsciiDigit;
using support::IsAsciiLetter;
using support::IsAsciiSpace;

// Reads a date text from left to right; every step is false when the text does not fit.
class Cursor {
  public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool AtEnd() const { return at_ == text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[at_]; }

    bool Literal(char c) {
        if (AtEnd() || text_[at_] != c) {
            return false;
        }
        ++at_;
        return true;
    }
    // The letter `lower` in either case.
    bool LetterIgnoringCase(char lower) {
        if (AtEnd() || AsciiLower(text_[at_]) != lower) {
            return false;
        }
        ++at_;
        return true;
    }

    // From `least` to `most` digits, as many as there are.
    bool Number(size_t least, size_t most, unsigned& value) {
        size_t end = at_;
        while (end < text_.size() && end - at_ < most && IsAsciiDigit(text_[end])) {
            ++end;
        }
        if (end - at_ < least) {
            return false;
        }
        value = 0;
        for (; at_ < end; ++at_) {
            value = value * 10 + static_cast<unsigned>(text_[at_] - '0');
        }
        return true;
    }

    // A fraction of a second after a '.': one to six digits, in microseconds. The cursor does
    // not move without one.
    bool Fraction(uint32_t& microseconds, uint8_t& digits) {
        if (Peek() != '.' || at_ + 1 == text_.size() || !IsAsciiDigit(text_[at_ + 1])) {
            return false;
        }
        ++at_;
        microseconds = 0;
        digits = 0;
        for (; digits < 6 && !AtEnd() && IsAsciiDigit(text_[at_]); ++at_, ++digits) {
            microseconds = microseconds * 10 + static_cast<uint32_t>(text_[at_] - '0');
        }
        for (uint8_t k = digits; k < 6; ++k) {
            microseconds *= 10;
        }
        return true;
    }

    // A month's name, in full or its first three letters, in any case.
    bool MonthName(unsigned& month) {
        size_t end = at_;
        while (end < text_.size() && IsAsciiLetter(text_[end])) {
            ++end;
        }
        const size_t length = end - at_;
        for (size_t k = 0; k < kMonthNames.size() && length >= 3; ++k) {
            const std::string_view name = kMonthNames[k];
            bool same = length == 3 || length == name.size();
            for (size_t i = 0; same && i < length; ++i) {
                same = i < name.size() && AsciiLower(text_[at_ + i]) == name[i];
            }
            if (same) {
                month = static_cast<unsigned>(k + 1);
                at_ = end;
                return true;
            }
        }
        return false;
    }

    // The common hh:mm and hh:mm:ss at once, as FixedIso.
    bool FixedClock(unsigned& hours, unsigned& minutes, unsigned& seconds, uint8_t& fields) {
        const std::string_view text = text_.substr(at_);
        if (text.size() < 5 || text[2] != ':' || !IsAsciiDigit(text[0]) || !IsAsciiDigit(text[1]) ||
            !IsAsciiDigit(text[3]) || !IsAsciiDigit(text[4])) {
            return false;
        }
        const bool withSeconds =
            text.size() >= 8 && text[5] == ':' && IsAsciiDigit(text[6]) && IsAsciiDigit(text[7]);
        if ((text.size() > 5 && IsAsciiDigit(text[5])) ||
            (withSeconds && text.size() > 8 && IsAsciiDigit(text[8]))) {
            return false;
        }
        const auto digit = [&](size_t k) { return static_cast<unsigned>(text[k] - '0'); };
        hours = digit(0) * 10 + digit(1);
        minutes = digit(3) * 10 + digit(4);
        seconds = withSeconds ? digit(6) * 10 + digit(7) : 0;
        fields = withSeconds ? 3 : 2;
        at_ += withSeconds ? 8 : 5;
        return true;
    }

    // The common yyyy-mm-dd at once, without a step per character; false, the cursor not
    // moved, for any other text.
    bool FixedIso(unsigned& year, unsigned& month, unsigned& day) {
        const std::string_view text = text_.substr(at_);
        if (text.size() < 10 || text[4] != '-' || text[7] != '-' ||
            (text.size() > 10 && IsAsciiDigit(text[10]))) {
            return false;
        }
        for (size_t k : {0, 1, 2, 3, 5, 6, 8, 9}) {
            if (!IsAsciiDigit(text[k])) {
                return false;
            }
        }
        const auto digit = [&](size_t k) { return static_cast<unsigned>(text[k] - '0'); };
        year = digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3);
        month = digit(5) * 10 + digit(6);
        day = digit(8) * 10 + digit(9);
        at_ += 10;
        return true;
    }

  private:
    std::string_view text_;
    size_t at_ = 0;
};

struct Day {
    unsigned year = 0;
    unsigned month = 1;
    unsigned day = 1;
};

// Whether a month and day that the calendar refuses could still be meant as one, as 29 February
// of a common year is: then the date does not exist, rather than being in another form.
inline bool CouldBeADay(unsigned month, unsigned day) {
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace tessaryn::tool::dates
