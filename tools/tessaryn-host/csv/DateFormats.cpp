// Dates in a strftime-style format: reading one, refusing a format this tool cannot read, and
// guessing a format for a text that no fixed form reads.
#include "csv/DateForms.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include <date/date.h>

#include "csv/DateCursor.h"

namespace tessaryn::tool {

namespace {

using namespace dates;

// The fields a format has read so far.
struct Fields {
    // A format without a month or a day leaves them at 1, so "%Y" reads as 1 January; one without
    // a year leaves it at 0, which ReadFormatted ends as OutOfRange.
    Day day;
    // 0 while no %j has been read; any other value takes the place of the month and day.
    unsigned dayOfYear = 0;
    unsigned hours = 0;
    unsigned minutes = 0;
    unsigned seconds = 0;
    uint32_t microseconds = 0;
    uint8_t fraction = 0;
    // Whether %I gave the hours, and %p said PM.
    bool twelveHour = false;
    // Counts only when twelveHour is set: beside %H, a PM changes nothing.
    bool pm = false;
    // 0 without a clock, 2 for hours and minutes, 3 with seconds. The hour and minute cases raise
    // it with max so that they cannot undo a %S read before them.
    uint8_t clockFields = 0;
};

// The letters ReadConversion has a case for; FormatFault accepts a format by this list, so the two
// must change together. There is no z, so an offset has to be taken off a format before either
// function sees it.
constexpr std::string_view kConversions = "YymdebBhjHIpMSDFRTnt%";

// Reads one conversion of a format; false when the text does not hold it.
bool ReadConversion(Cursor& cursor, char conversion, Fields& fields) {
    unsigned value = 0;
    switch (conversion) {
        case 'Y':
            // Digits are taken greedily, up to four: in "%Y%m%d" the year of 20240105 stops at
            // 2024. A shorter year such as 24 is read as the year 24 and ends as OutOfRange.
            return cursor.Number(1, 4, fields.day.year);
        case 'y':
            if (!cursor.Number(2, 2, value)) {
                return false;
            }
            // As strftime's %y: 69 to 99 in the 1900s, 00 to 68 in the 2000s.
            fields.day.year = value + (value >= 69 ? 1900 : 2000);
            return true;
        case 'm':
            // Only the number of digits is checked here; ReadFormatted asks the calendar once the
            // year is known too.
            return cursor.Number(1, 2, fields.day.month);
        case 'e':
            // %e may be padded with a blank, as in " 5"; the result is ignored because the blank
            // is optional.
            cursor.Literal(' ');
            return cursor.Number(1, 2, fields.day.day);
        case 'd':
            return cursor.Number(1, 2, fields.day.day);
        case 'b':
        case 'B':
        case 'h':
            return cursor.MonthName(fields.day.month);
        case 'j':
            // 0 is refused because it is the mark of no %j at all. Whether 366 exists depends on
            // the year, so ReadFormatted checks the upper end.
            return cursor.Number(1, 3, fields.dayOfYear) && fields.dayOfYear >= 1;
        case 'H':
        case 'I':
            fields.twelveHour = conversion == 'I';
            fields.clockFields = std::max<uint8_t>(fields.clockFields, 2);
            return cursor.Number(1, 2, fields.hours);
        case 'p': {
            // The letter is kept before the cursor steps over it, since it tells AM from PM. A
            // failure halfway leaves the cursor moved, which does no harm: ReadFormatted gives up
            // at the first false.
            const char a = AsciiLower(cursor.Peek());
            if (!((cursor.LetterIgnoringCase('a') || cursor.LetterIgnoringCase('p')) &&
                  cursor.LetterIgnoringCase('m'))) {
                return false;
            }
            fields.pm = a == 'p';
            return true;
        }
        case 'M':
            fields.clockFields = std::max<uint8_t>(fields.clockFields, 2);
            return cursor.Number(1, 2, fields.minutes);
        case 'S':
            // As the date library's %S reads a time as fine as its fraction.
            fields.clockFields = 3;
            if (!cursor.Number(1, 2, fields.seconds)) {
                return false;
            }
            // The fraction is optional, so the result is ignored. At most six digits are taken; a
            // seventh stays in the text and has to match what follows in the format.
            cursor.Fraction(fields.microseconds, fields.fraction);
            return true;
        case 'D':
            // The combined conversions go through their parts, so the same digit counts and
            // century rule hold: 1/5/70 under %D is 5 January 1970.
            return ReadConversion(cursor, 'm', fields) && cursor.Literal('/') &&
                   ReadConversion(cursor, 'd', fields) && cursor.Literal('/') &&
                   ReadConversion(cursor, 'y', fields);
        case 'F':
            return ReadConversion(cursor, 'Y', fields) && cursor.Literal('-') &&
                   ReadConversion(cursor, 'm', fields) && cursor.Literal('-') &&
                   ReadConversion(cursor, 'd', fields);
        case 'T':
            return ReadConversion(cursor, 'H', fields) && cursor.Literal(':') &&
                   ReadConversion(cursor, 'M', fields) && cursor.Literal(':') &&
                   ReadConversion(cursor, 'S', fields);
        case 'R':
            return ReadConversion(cursor, 'H', fields) && cursor.Literal(':') &&
                   ReadConversion(cursor, 'M', fields);
        case 'n':
        case 't':
            // Any number of blanks fits, even none; at the end of the text Peek gives '\0', which
            // ends the loop.
            while (IsAsciiSpace(cursor.Peek())) {
                cursor.Literal(cursor.Peek());
            }
            return true;
        case '%':
            return cursor.Literal('%');
        default:
            return false;
    }
}

}  // namespace

// Walks the format and the text together, and asks the calendar only when both have run out, so
// that a text of another form is told apart from a date that does not exist. `value` is left
// untouched on NotThisForm and NoSuchDay, but is filled on OutOfRange.
DateRead ReadFormatted(std::string_view text, std::string_view format, DateValue& value) {
    Cursor cursor(text);
    Fields fields;
    for (size_t at = 0; at < format.size(); ++at) {
        const char c = format[at];
        if (c == '%') {
            // A lone % at the end of the format fails before format[at] could be read past its
            // end.
            if (++at == format.size() || !ReadConversion(cursor, format[at], fields)) {
                return DateRead::NotThisForm;
            }
        } else if (IsAsciiSpace(c)) {
            // One blank in the format stands for any run of blanks in the text, or for none.
            while (IsAsciiSpace(cursor.Peek())) {
                cursor.Literal(cursor.Peek());
            }
        } else if (!cursor.Literal(c)) {
            return DateRead::NotThisForm;
        }
    }
    if (!cursor.AtEnd() || fields.minutes > 59 || fields.seconds > 59 ||
        (fields.twelveHour ? fields.hours < 1 || fields.hours > 12 : fields.hours > 23)) {
        return DateRead::NotThisForm;
    }
    const date::year year(static_cast<int>(fields.day.year));
    date::sys_days day;
    // Day 366 of 2023 is 1 January plus 365 days, which falls on 2024-01-01: another year, so the
    // text is refused. In 2024 the same number gives 31 December.
    if (fields.dayOfYear != 0) {
        day = date::sys_days(year / 1 / 1) + date::days(fields.dayOfYear - 1);
        if (date::year_month_day(day).year() != year) {
            return DateRead::NotThisForm;
        }
    } else {
        const date::year_month_day ymd{year, date::month(fields.day.month),
                                       date::day(fields.day.day)};
        if (!ymd.ok()) {
            // 30 February is NoSuchDay, but a month of 13 is NotThisForm, as it hints at another
            // order of the fields.
            return CouldBeADay(fields.day.month, fields.day.day) ? DateRead::NoSuchDay
                                                                 : DateRead::NotThisForm;
        }
        day = date::sys_days(ymd);
    }
    const unsigned hours =
        fields.twelveHour ? fields.hours % 12 + (fields.pm ? 12 : 0) : fields.hours;
    const int64_t seconds = date::sys_seconds(day).time_since_epoch().count() + hours * 3600 +
                            fields.minutes * 60 + fields.seconds;
    value.seconds = seconds;
    value.microseconds = fields.microseconds;
    value.clock = {fields.clockFields, ' ', 0, fields.fraction};
    return fields.day.year < 1000 || seconds < kFirstInstant || seconds >= kEndInstant
               ? DateRead::OutOfRange
               : DateRead::Read;
}

// Gives the words for the first conversion that cannot be read, or an empty string when there is
// none. Stepping over the letter after each % keeps "%%z" a percent sign and a plain z.
std::string FormatFault(std::string_view format) {
    for (size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%') {
            continue;
        }
        ++at;
        // Tested before the list of conversions, which has neither z nor E, so that an offset gets
        // its own message. It is refused wherever it stands, even last.
        if (at < format.size() && (format[at] == 'z' || format.substr(at, 2) == "Ez")) {
            return "an offset (%z) may stand only at the end of the format";
        }
        // With a lone % at the end, the size test comes first and the message quotes just that %.
        if (at == format.size() || kConversions.find(format[at]) == std::string_view::npos) {
            return "'" + std::string(format.substr(at - 1, 2)) +
                   "' is not a conversion this tool reads; it reads %Y %y %m %d %e %b %B %j %H "
                   "%I %p %M %S %D %F %R %T and %%";
        }
    }
    return "";
}

// Works in two passes over the runs: the first learns whether there is a month name and where the
// year stands, which settles the order of the short fields; the second writes a conversion for
// each run. So 14/3/2024 gives "%d/%m/%Y" and 3/4/24 gives "%m/%d/%y". The result is not checked
// against the calendar.
std::string GuessFormat(std::string_view text) {
    // The text in runs of digits, runs of letters and single other characters.
    std::vector<std::string_view> runs;
    for (size_t at = 0; at < text.size();) {
        size_t end = at + 1;
        const auto same = [&](size_t k) {
            return IsAsciiDigit(text[k]) == IsAsciiDigit(text[at]) &&
                   IsAsciiLetter(text[k]) == IsAsciiLetter(text[at]);
        };
        if (IsAsciiDigit(text[at]) || IsAsciiLetter(text[at])) {
            while (end < text.size() && same(end)) {
                ++end;
            }
        }
        runs.push_back(text.substr(at, end - at));
        at = end;
    }
    // A run of digits belongs to the clock when a colon stands on either side of it, so a time
    // without colons is not seen as one.
    const auto isClock = [&](size_t k) {
        return (k + 1 < runs.size() && runs[k + 1] == ":") || (k > 0 && runs[k - 1] == ":");
    };
    bool monthName = false;
    bool yearFirst = false;
    bool year = false;
    std::vector<unsigned> shortFields;
    for (size_t k = 0; k < runs.size(); ++k) {
        const std::string_view run = runs[k];
        if (IsAsciiDigit(run.front()) && !isClock(k)) {
            if (run.size() == 4) {
                // A year comes first only when no short field and no month name stood before it.
                yearFirst = shortFields.empty() && !monthName;
                year = true;
            } else if (run.size() <= 2) {
                unsigned value = 0;
                std::from_chars(run.data(), run.data() + run.size(), value);
                shortFields.push_back(value);
            }
        } else if (run.size() >= 3 && !IsAsciiDigit(run.front())) {
            // Three letters or more count as a month without being looked up; a T or PM is too
            // short.
            monthName = true;
        }
    }
    // The one- and two-digit fields of the day, in order: month first as in the US unless a
    // name gives the month, the year comes first, dots part the fields (dotted dates are day
    // first wherever they are written) or the first field is above 12.
    std::vector<const char*> dayFields;
    const bool dotted = runs.size() > 1 && runs[1] == ".";
    if (monthName) {
        dayFields = {"%d", "%y"};
    } else if (yearFirst) {
        dayFields = {"%m", "%d"};
    } else if (dotted || (!shortFields.empty() && shortFields[0] > 12)) {
        dayFields = {"%d", "%m", "%y"};
    } else {
        dayFields = {"%m", "%d", "%y"};
    }
    // The four-digit year gets its %Y from its own run, so %y must not wait in the list for
    // another field.
    if (year && !monthName && !yearFirst && dayFields.size() == 3) {
        dayFields.pop_back();
    }
    std::string format;
    size_t nextDayField = 0;
    int clockFields = 0;
    for (size_t k = 0; k < runs.size(); ++k) {
        const std::string_view run = runs[k];
        if (IsAsciiDigit(run.front()) && isClock(k)) {
            format += clockFields == 0 ? "%H" : clockFields == 1 ? "%M" : "%S";
            ++clockFields;
        } else if (clockFields == 3 && run == "." && k + 1 < runs.size() &&
                   IsAsciiDigit(runs[k + 1].front())) {
            // %S reads the fraction of its second.
            ++k;
        } else if (IsAsciiDigit(run.front())) {
            format += run.size() == 4                   ? "%Y"
                      : run.size() == 8                 ? "%Y%m%d"
                      : nextDayField < dayFields.size() ? dayFields[nextDayField++]
                                                        : "%d";
        } else if (run.size() >= 3) {
            // ReadConversion reads both names alike, so "May" as %b also fits a file with longer
            // months.
            format += run.size() > 3 ? "%B" : "%b";
        } else if (clockFields > 0 && (run == "+" || run == "-")) {
            // After a clock a sign starts the offset, and the rest of the text belongs to it;
            // going on would write its digits as day or clock fields. Before a clock, a - is a
            // plain separator.
            format += "%z";
            break;
        } else {
            format += run == "%" ? "%%" : std::string(run);
        }
    }
    return format;
}

// The other reading of a date such as 03/04/2024: "%d/%m/%Y" becomes "%m/%d/%Y". Empty when there
// is nothing to exchange, as with a month name.
std::string SwappedDayMonth(std::string_view format) {
    const size_t day = format.find("%d");
    const size_t month = format.find("%m");
    const size_t year = format.find_first_of("Yy");
    // A year written first is followed by its month, then the day, wherever it is written.
    if (day == std::string_view::npos || month == std::string_view::npos ||
        (year != std::string_view::npos && year < std::min(day, month))) {
        return "";
    }
    std::string swapped(format);
    // `day` and `month` are the places of the % signs, so the letters to exchange stand one
    // further on.
    swapped[day + 1] = 'm';
    swapped[month + 1] = 'd';
    return swapped;
}

}  // namespace tessaryn::tool
