/*
 * Turns date text into seconds since 1970 and describes the forms such text can take. ReadDate
 * tries one known form: a day read by ReadDay, then an optional clock and offset read by
 * ReadClock, while whole counts go to ReadEpoch. ReadFormatted follows a strftime-style format
 * instead, one conversion at a time. Both walk the text with a Cursor, must use it up, and tell
 * text of another shape (NotThisForm) from a real date outside the years 1000 to 9999
 * (OutOfRange). DirectForm links a format to a known form, and GuessFormat proposes a format from
 * a sample text.
 */
#include "csv/DateForms.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <vector>

#include <date/date.h>

namespace tessaryn::tool {

namespace {

// The range is the four-digit years, kept as plain counts of seconds; these checks tie the numbers
// to the calendar, so a changed constant stops the build.
static_assert(
    kFirstInstant ==
    date::sys_seconds(date::sys_days(date::year(1000) / 1 / 1)).time_since_epoch().count());
// The end is exclusive: it is the first second of year 10000, so range tests use >= against it.
static_assert(
    kEndInstant ==
    date::sys_seconds(date::sys_days(date::year(10000) / 1 / 1)).time_since_epoch().count());

// Indexed by the numeric value of DayForm, so the order must follow the enumeration. Entries
// starting with % are also the formats DirectForm recognises; the others serve as names alone.
constexpr std::array<std::string_view, kDayFormCount> kDayFormNames = {
    "%Y-%m-%d", "%Y/%m/%d",     "%Y%m%d",           "%d-%b-%y", "%d-%b-%Y", "%b %d, %Y", "%b %d %Y",
    "%m/%d/%Y", "%d/%m/%Y",     "%d.%m.%Y",         "%Y-%m",    "%Y/%m",    "yyyyQq",    "yyyy-Qq",
    "%Y",       "Unix seconds", "Unix milliseconds"};

// In lower case, because MonthName folds the text and not the names; the index plus one is the
// month's number.
constexpr std::array<std::string_view, 12> kMonthNames = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};

// Compares with ASCII directly, so the answer doesn't depend on the locale and a negative char is
// harmless, unlike with std::isdigit.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Folds A to Z and returns other bytes unchanged, so multi-byte characters never turn into
// letters.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Reads a date text from left to right; every step is false when the text does not fit.
class Cursor {
  public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool AtEnd() const { return at_ == text_.size(); }
    // Gives '\0' at the end, which is neither blank nor letter nor digit, so loops that peek stop
    // there without a test of their own.
    char Peek() const { return AtEnd() ? '\0' : text_[at_]; }

    bool Literal(char c) {
        if (AtEnd() || text_[at_] != c) {
            return false;
        }
        ++at_;
        return true;
    }

    // From `least` to `most` digits, as many as there are.
    bool Number(size_t least, size_t most, unsigned& value) {
        // Measures the digits before taking them: with too few, neither the cursor nor the value
        // changes. It stops at `most` even if more digits follow, which lets 20240105 be read as
        // 4, 2 and 2 digits with no separators.
        size_t end = at_;
        while (end < text_.size() && end - at_ < most && IsDigit(text_[end])) {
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

    // A month's name, in full or its first three letters, in any case.
    bool MonthName(unsigned& month) {
        // Takes the whole run of letters first, so a name must match entirely: Jan and January
        // fit, Janu does not.
        size_t end = at_;
        while (end < text_.size() && Lower(text_[end]) >= 'a' && Lower(text_[end]) <= 'z') {
            ++end;
        }
        const size_t length = end - at_;
        for (size_t k = 0; k < kMonthNames.size() && length >= 3; ++k) {
            const std::string_view name = kMonthNames[k];
            bool same = length == 3 || length == name.size();
            for (size_t i = 0; same && i < length; ++i) {
                same = i < name.size() && Lower(text_[at_ + i]) == name[i];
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
        // Checks everything before writing, so on false the cursor and outputs are untouched and
        // ReadClock can start again with its slower steps.
        const std::string_view text = text_.substr(at_);
        if (text.size() < 5 || text[2] != ':' || !IsDigit(text[0]) || !IsDigit(text[1]) ||
            !IsDigit(text[3]) || !IsDigit(text[4])) {
            return false;
        }
        const bool withSeconds =
            text.size() >= 8 && text[5] == ':' && IsDigit(text[6]) && IsDigit(text[7]);
        // A further digit means the field is longer than two, as in 09:00:123, so the text is no
        // fixed clock.
        if ((text.size() > 5 && IsDigit(text[5])) ||
            (withSeconds && text.size() > 8 && IsDigit(text[8]))) {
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
        // The size test comes first because the fixed positions after it are indexed without
        // further checks. An eleventh character may follow if it is no digit, such as the T or
        // blank before a clock.
        if (text.size() < 10 || text[4] != '-' || text[7] != '-' ||
            (text.size() > 10 && IsDigit(text[10]))) {
            return false;
        }
        for (size_t k : {0, 1, 2, 3, 5, 6, 8, 9}) {
            if (!IsDigit(text[k])) {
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

// Month and day start at 1, so forms that leave them out, such as 2024 or 2024-03, date the first
// day of their period.
struct Day {
    unsigned year = 0;
    unsigned month = 1;
    unsigned day = 1;
};

bool Year4(Cursor& cursor, Day& day) {
    return cursor.Number(4, 4, day.year);
}

// Like the other combined steps, this may leave the cursor part of the way through on false; the
// caller gives up on the text then and does not retry from there.
bool MonthDay(Cursor& cursor, char separator, Day& day) {
    return cursor.Number(1, 2, day.month) && cursor.Literal(separator) &&
           cursor.Number(1, 2, day.day);
}

// The day part of a form; false when the text does not start with one. A two-digit year is
// read as 20yy.
bool ReadDay(Cursor& cursor, DayForm form, Day& day) {
    switch (form) {
        case DayForm::Iso:
            // A failed FixedIso has not moved the cursor, so the second attempt starts at the same
            // place and also takes short fields such as 2024-1-5.
            return cursor.FixedIso(day.year, day.month, day.day) ||
                   (Year4(cursor, day) && cursor.Literal('-') && MonthDay(cursor, '-', day));
        case DayForm::IsoSlash:
            return Year4(cursor, day) && cursor.Literal('/') && MonthDay(cursor, '/', day);
        case DayForm::Compact:
            return Year4(cursor, day) && cursor.Number(2, 2, day.month) &&
                   cursor.Number(2, 2, day.day);
        case DayForm::DayMonthTwoDigitYear:
            if (!(cursor.Number(1, 2, day.day) && cursor.Literal('-') &&
                  cursor.MonthName(day.month) && cursor.Literal('-') &&
                  cursor.Number(2, 2, day.year))) {
                return false;
            }
            day.year += 2000;
            return true;
        case DayForm::DayMonthYear:
            return cursor.Number(1, 2, day.day) && cursor.Literal('-') &&
                   cursor.MonthName(day.month) && cursor.Literal('-') && Year4(cursor, day);
        case DayForm::MonthDayCommaYear:
            return cursor.MonthName(day.month) && cursor.Literal(' ') &&
                   cursor.Number(1, 2, day.day) && cursor.Literal(',') && cursor.Literal(' ') &&
                   Year4(cursor, day);
        case DayForm::MonthDayYear:
            return cursor.MonthName(day.month) && cursor.Literal(' ') &&
                   cursor.Number(1, 2, day.day) && cursor.Literal(' ') && Year4(cursor, day);
        case DayForm::MonthFirst:
            return MonthDay(cursor, '/', day) && cursor.Literal('/') && Year4(cursor, day);
        case DayForm::DayFirst:
        case DayForm::DayFirstDots: {
            const char separator = form == DayForm::DayFirst ? '/' : '.';
            return cursor.Number(1, 2, day.day) && cursor.Literal(separator) &&
                   cursor.Number(1, 2, day.month) && cursor.Literal(separator) &&
                   Year4(cursor, day);
        }
        case DayForm::YearMonth:
        case DayForm::YearMonthSlash:
            // Month, quarter and year forms take no clock, so the text has to end here; 2024-03-01
            // is therefore not read as 2024-03.
            return Year4(cursor, day) && cursor.Literal(form == DayForm::YearMonth ? '-' : '/') &&
                   cursor.Number(2, 2, day.month) && cursor.AtEnd();
        case DayForm::YearQuarter:
        case DayForm::YearDashQuarter: {
            unsigned quarter = 0;
            if (!(Year4(cursor, day) && (form == DayForm::YearQuarter || cursor.Literal('-')) &&
                  (cursor.Literal('Q') || cursor.Literal('q')) && cursor.Number(1, 1, quarter) &&
                  quarter >= 1 && quarter <= 4 && cursor.AtEnd())) {
                return false;
            }
            // The quarter's first month: 1 gives 1, 2 gives 4, 3 gives 7 and 4 gives 10.
            day.month = quarter * 3 - 2;
            return true;
        }
        case DayForm::Year:
            return Year4(cursor, day) && cursor.AtEnd();
        // Counts have no calendar fields; ReadDate passes them to ReadEpoch before it makes a
        // cursor.
        case DayForm::UnixSeconds:
        case DayForm::UnixMilliseconds:
            break;
    }
    return false;
}

// A count of seconds or milliseconds since 1970: digits only.
DateRead ReadEpoch(std::string_view text, DayForm form, DateValue& value) {
    const bool milliseconds = form == DayForm::UnixMilliseconds;
    // The length keeps the two units apart: 1700000000 has ten digits, and the same instant in
    // milliseconds, 1700000000000, has thirteen. It also keeps years and compact dates of eight
    // digits from passing as counts.
    if (milliseconds ? text.size() != 13 : (text.size() < 9 || text.size() > 10)) {
        return DateRead::NotThisForm;
    }
    int64_t count = 0;
    const std::from_chars_result read =
        std::from_chars(text.data(), text.data() + text.size(), count);
    // The whole text must be consumed, and milliseconds must fall on a full second, since
    // value.seconds has no place for a fraction: 1700000000500 is refused, not rounded.
    if (read.ec != std::errc() || read.ptr != text.data() + text.size() ||
        (milliseconds && count % 1000 != 0)) {
        return DateRead::NotThisForm;
    }
    value.seconds = milliseconds ? count / 1000 : count;
    // Reported as a clock to the second in UTC, because a Unix count is an exact instant.
    value.clock = {3, ' ', 'Z'};
    return value.seconds < kEndInstant ? DateRead::Read : DateRead::OutOfRange;
}

// The time of day and offset after a day; false unless they run to the end of the text.
bool ReadClock(Cursor& cursor, int64_t& seconds, ClockShape& clock) {
    if (cursor.AtEnd()) {
        return true;
    }
    // Noted before Literal steps past it. The clock's shape is filled in along the way, so it
    // means something only when the function returns true.
    clock.separator = cursor.Peek();
    if (!(cursor.Literal(' ') || cursor.Literal('T'))) {
        return false;
    }
    unsigned hours = 0;
    unsigned minutes = 0;
    unsigned secs = 0;
    // The fallback is for one-digit hours such as 9:05; minutes and seconds need two digits in
    // either case.
    if (!cursor.FixedClock(hours, minutes, secs, clock.fields)) {
        if (!(cursor.Number(1, 2, hours) && cursor.Literal(':') && cursor.Number(2, 2, minutes))) {
            return false;
        }
        clock.fields = 2;
        if (cursor.Literal(':')) {
            if (!cursor.Number(2, 2, secs)) {
                return false;
            }
            clock.fields = 3;
        }
    }
    if (hours > 23 || minutes > 59 || secs > 59) {
        return false;
    }
    // Adds to the midnight that ReadDate passed in, so `seconds` is changed in place and must hold
    // the day already.
    seconds += static_cast<int64_t>(hours) * 3600 + minutes * 60 + secs;
    if (cursor.AtEnd()) {
        return true;
    }
    if (cursor.Literal('Z') || cursor.Literal('z')) {
        clock.offset = 'Z';
        return cursor.AtEnd();
    }
    // Some files write a blank before a numeric offset: 09:00 +0100.
    cursor.Literal(' ');
    // Kept because Literal consumes the sign, while clock.offset records how the offset is written
    // and not its direction.
    const char sign = cursor.Peek();
    if (!(cursor.Literal('+') || cursor.Literal('-'))) {
        return false;
    }
    unsigned offsetHours = 0;
    unsigned offsetMinutes = 0;
    if (!cursor.Number(2, 2, offsetHours)) {
        return false;
    }
    // A colon promises minutes, so +01: is refused. Without one the minutes are optional: +0100
    // and +01 both give the shape '+'.
    clock.offset = cursor.Literal(':') ? ':' : '+';
    if ((clock.offset == ':' || !cursor.AtEnd()) && !cursor.Number(2, 2, offsetMinutes)) {
        return false;
    }
    // ISO 8601 allows offsets up to 18 hours; a larger one is no offset.
    if (!cursor.AtEnd() || offsetMinutes > 59 || offsetHours * 60 + offsetMinutes > 18 * 60) {
        return false;
    }
    const int64_t offset = static_cast<int64_t>(offsetHours) * 3600 + offsetMinutes * 60;
    // Brings local time to UTC: 09:00 +0100 is 32400 seconds into the day, less 3600, which is
    // 08:00. A negative offset is added, and the result may fall on the neighbouring day.
    seconds -= sign == '+' ? offset : -offset;
    return true;
}

// The fields a format has read so far.
struct Fields {
    Day day;
    unsigned dayOfYear = 0;
    unsigned hours = 0;
    unsigned minutes = 0;
    unsigned seconds = 0;
    // Whether %I gave the hours, and %p said PM.
    bool twelveHour = false;
    bool pm = false;
    uint8_t clockFields = 0;
};

// The letters ReadConversion has a case for. FormatFault checks against this list, so a conversion
// added to one must be added to the other.
constexpr std::string_view kConversions = "YymdebBhjHIpMSDFRTnt%";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads one conversion of a format; false when the text does not hold it.
bool ReadConversion(Cursor& cursor, char conversion, Fields& fields) {
    unsigned value = 0;
    switch (conversion) {
        case 'Y':
            return cursor.Number(1, 4, fields.day.year);
        case 'y':
            if (!cursor.Number(2, 2, value)) {
                return false;
            }
            // As strftime's %y: 69 to 99 in the 1900s, 00 to 68 in the 2000s.
            fields.day.year = value + (value >= 69 ? 1900 : 2000);
            return true;
        case 'm':
            return cursor.Number(1, 2, fields.day.month);
        case 'e':
            // %e may be padded with a blank, as in " 5", so one blank is skipped if there.
            cursor.Literal(' ');
            return cursor.Number(1, 2, fields.day.day);
        case 'd':
            return cursor.Number(1, 2, fields.day.day);
        case 'b':
        case 'B':
        case 'h':
            return cursor.MonthName(fields.day.month);
        case 'j':
            // Day 0 is refused because 0 stands for no day of the year in Fields.
            return cursor.Number(1, 3, fields.dayOfYear) && fields.dayOfYear >= 1;
        case 'H':
        case 'I':
            fields.twelveHour = conversion == 'I';
            // The maximum keeps a 3 set by an earlier %S when hours or minutes come after the
            // seconds.
            fields.clockFields = std::max<uint8_t>(fields.clockFields, 2);
            return cursor.Number(1, 2, fields.hours);
        case 'p': {
            // Peeked first, because the Literal calls below move past the letter that tells AM
            // from PM.
            const char a = Lower(cursor.Peek());
            if (!((cursor.Literal('A') || cursor.Literal('a') || cursor.Literal('P') ||
                   cursor.Literal('p')) &&
                  (cursor.Literal('M') || cursor.Literal('m')))) {
                return false;
            }
            fields.pm = a == 'p';
            return true;
        }
        case 'M':
            fields.clockFields = std::max<uint8_t>(fields.clockFields, 2);
            return cursor.Number(1, 2, fields.minutes);
        case 'S':
            fields.clockFields = 3;
            return cursor.Number(1, 2, fields.seconds);
        case 'D':
            // The compound conversions call back into the single ones, so they share their digit
            // counts and the century rule of %y.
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
            while (IsBlank(cursor.Peek())) {
                cursor.Literal(cursor.Peek());
            }
            return true;
        case '%':
            return cursor.Literal('%');
        default:
            return false;
    }
}

// Rests on the order of DayForm: the forms up to DayFirstDots name a full day and may carry a
// clock; those after it may not.
bool NamesADay(DayForm form) {
    return form <= DayForm::DayFirstDots;
}

}  // namespace

// value.seconds is set for a calendar date only on Read, but value.clock may already be
// overwritten when the text is refused, so callers must go by the result before using the value.
DateRead ReadDate(std::string_view text, DayForm form, DateValue& value) {
    if (form == DayForm::UnixSeconds || form == DayForm::UnixMilliseconds) {
        return ReadEpoch(text, form, value);
    }
    Cursor cursor(text);
    Day day;
    if (!ReadDay(cursor, form, day)) {
        return DateRead::NotThisForm;
    }
    const date::year_month_day ymd{date::year(static_cast<int>(day.year)), date::month(day.month),
                                   date::day(day.day)};
    // An impossible day means the wrong form and not a bad date: 25/12/2024 fails as MonthFirst
    // for its month 25, and can then be read as DayFirst.
    if (!ymd.ok()) {
        return DateRead::NotThisForm;
    }
    value.clock = {};
    int64_t seconds = date::sys_seconds(date::sys_days(ymd)).time_since_epoch().count();
    if ((NamesADay(form) && !ReadClock(cursor, seconds, value.clock)) || !cursor.AtEnd()) {
        return DateRead::NotThisForm;
    }
    // Checked after the offset is applied, since that can cross the limit: 1000-01-01T00:00+01:00
    // lies before the first instant. The written year is tested too, because
    // 0999-12-31T23:00-05:00 lands inside the range.
    if (day.year < 1000 || seconds < kFirstInstant || seconds >= kEndInstant) {
        return DateRead::OutOfRange;
    }
    value.seconds = seconds;
    return DateRead::Read;
}

DateRead ReadFormatted(std::string_view text, std::string_view format, DateValue& value) {
    Cursor cursor(text);
    Fields fields;
    for (size_t at = 0; at < format.size(); ++at) {
        const char c = format[at];
        if (c == '%') {
            if (++at == format.size() || !ReadConversion(cursor, format[at], fields)) {
                return DateRead::NotThisForm;
            }
        } else if (IsBlank(c)) {
            while (IsBlank(cursor.Peek())) {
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
    if (fields.dayOfYear != 0) {
        // A day of the year decides the date alone, and month and day fields are then ignored. Day
        // 366 of 2023 lands on 1 January 2024, and the changed year shows it doesn't exist.
        day = date::sys_days(year / 1 / 1) + date::days(fields.dayOfYear - 1);
        if (date::year_month_day(day).year() != year) {
            return DateRead::NotThisForm;
        }
    } else {
        const date::year_month_day ymd{year, date::month(fields.day.month),
                                       date::day(fields.day.day)};
        if (!ymd.ok()) {
            return DateRead::NotThisForm;
        }
        day = date::sys_days(ymd);
    }
    // The remainder makes 12 count as 0 before PM adds twelve: 12 AM is 0, 12 PM is 12 and 3 PM is
    // 15.
    const unsigned hours =
        fields.twelveHour ? fields.hours % 12 + (fields.pm ? 12 : 0) : fields.hours;
    const int64_t seconds = date::sys_seconds(day).time_since_epoch().count() + hours * 3600 +
                            fields.minutes * 60 + fields.seconds;
    value.seconds = seconds;
    value.clock = {fields.clockFields, ' ', 0};
    // A format without a year leaves it at 0, which comes out here as OutOfRange.
    return fields.day.year < 1000 || seconds < kFirstInstant || seconds >= kEndInstant
               ? DateRead::OutOfRange
               : DateRead::Read;
}

// Returns a message for the first conversion ReadConversion can't handle, or an empty string when
// there is none.
std::string FormatFault(std::string_view format) {
    for (size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%') {
            continue;
        }
        // Steps onto the letter, so the second sign of %% is not taken for the start of another
        // conversion. A lone % at the end leaves `at` equal to the size, which the tests below
        // check before indexing.
        ++at;
        if (at < format.size() && (format[at] == 'z' || format.substr(at, 2) == "Ez")) {
            return "an offset (%z) may stand only at the end of the format";
        }
        if (at == format.size() || kConversions.find(format[at]) == std::string_view::npos) {
            return "'" + std::string(format.substr(at - 1, 2)) +
                   "' is not a conversion this tool reads; it reads %Y %y %m %d %e %b %B %j %H "
                   "%I %p %M %S %D %F %R %T and %%";
        }
    }
    return "";
}

std::string_view DayFormName(DayForm form) {
    return kDayFormNames[static_cast<size_t>(form)];
}

// Gives the clock part as format text, separator included: three fields, 'T' and ':' make
// T%H:%M:%S%Ez. DirectForm compares formats with this result, so a change here changes which
// formats it accepts.
std::string ClockFormName(const ClockShape& clock) {
    if (clock.fields == 0) {
        return "";
    }
    std::string name(1, clock.separator);
    name += clock.fields == 3 ? "%H:%M:%S" : "%H:%M";
    if (clock.offset == 'Z') {
        name += 'Z';
    } else if (clock.offset == ':') {
        name += "%Ez";
    } else if (clock.offset == '+') {
        name += "%z";
    }
    return name;
}

// Finds the known form that a format spells exactly, so its dates can be read by ReadDate; no
// value means the format matches none of them.
std::optional<GivenForm> DirectForm(std::string_view format) {
    for (int k = 0; k < kDayFormCount; ++k) {
        const DayForm form = static_cast<DayForm>(k);
        const std::string_view name = DayFormName(form);
        // A prefix match is not enough: %Y also begins %Y-%m-%d, so the rest must be empty or a
        // complete clock.
        if (name.front() != '%' || format.substr(0, name.size()) != name) {
            continue;
        }
        const std::string_view rest = format.substr(name.size());
        if (rest.empty()) {
            return GivenForm{form, {}};
        }
        // Tries each clock shape by writing it out and comparing, so no second parser is needed:
        // %Y-%m-%d %H:%M matches with two fields, a blank and no offset.
        for (uint8_t fields : {2, 3}) {
            for (char separator : {' ', 'T'}) {
                for (char offset : {'\0', 'Z', ':', '+'}) {
                    const ClockShape clock{fields, separator, offset};
                    if (NamesADay(form) && rest == ClockFormName(clock)) {
                        return GivenForm{form, clock};
                    }
                }
            }
        }
    }
    return std::nullopt;
}

// Works in passes: split the text into runs, learn from them the order of day and month, then
// write a conversion for each run. Thus 13/01/2024 09:30 gives %d/%m/%Y %H:%M. It is a guess from
// one text: 05/01/2024 comes out month first.
std::string GuessFormat(std::string_view text) {
    // The text in runs of digits, runs of letters and single other characters.
    std::vector<std::string_view> runs;
    for (size_t at = 0; at < text.size();) {
        size_t end = at + 1;
        const auto same = [&](size_t k) {
            return IsDigit(text[k]) == IsDigit(text[at]) &&
                   (Lower(text[k]) >= 'a' && Lower(text[k]) <= 'z') ==
                       (Lower(text[at]) >= 'a' && Lower(text[at]) <= 'z');
        };
        if (IsDigit(text[at]) || (Lower(text[at]) >= 'a' && Lower(text[at]) <= 'z')) {
            while (end < text.size() && same(end)) {
                ++end;
            }
        }
        // Punctuation stays one character to a run, which the comparisons with ":" and "+" below
        // depend on.
        runs.push_back(text.substr(at, end - at));
        at = end;
    }
    // A run beside a colon belongs to the clock; without this the hour in 15:30 01/05/2024 would
    // count as a first field above 12 and turn the day and month round.
    const auto isClock = [&](size_t k) {
        return (k + 1 < runs.size() && runs[k + 1] == ":") || (k > 0 && runs[k - 1] == ":");
    };
    bool monthName = false;
    bool yearFirst = false;
    bool year = false;
    std::vector<unsigned> shortFields;
    for (size_t k = 0; k < runs.size(); ++k) {
        const std::string_view run = runs[k];
        if (IsDigit(run.front()) && !isClock(k)) {
            if (run.size() == 4) {
                // The year is first only if no short field or month name came before it.
                yearFirst = shortFields.empty() && !monthName;
                year = true;
            } else if (run.size() <= 2) {
                unsigned value = 0;
                std::from_chars(run.data(), run.data() + run.size(), value);
                shortFields.push_back(value);
            }
        } else if (run.size() >= 3 && !IsDigit(run.front())) {
            monthName = true;
        }
    }
    // The one- and two-digit fields of the day, in order: month first as in the US unless a
    // name gives the month, the year comes first, or the first field is above 12.
    std::vector<const char*> dayFields;
    if (monthName) {
        dayFields = {"%d", "%y"};
    } else if (yearFirst) {
        dayFields = {"%m", "%d"};
    } else if (!shortFields.empty() && shortFields[0] > 12) {
        dayFields = {"%d", "%m", "%y"};
    } else {
        dayFields = {"%m", "%d", "%y"};
    }
    // A four-digit year becomes %Y by its length, so the trailing %y is dropped and cannot be
    // given to another short field.
    if (year && !monthName && !yearFirst && dayFields.size() == 3) {
        dayFields.pop_back();
    }
    std::string format;
    size_t nextDayField = 0;
    int clockFields = 0;
    for (size_t k = 0; k < runs.size(); ++k) {
        const std::string_view run = runs[k];
        if (IsDigit(run.front()) && isClock(k)) {
            format += clockFields == 0 ? "%H" : clockFields == 1 ? "%M" : "%S";
            ++clockFields;
        } else if (IsDigit(run.front())) {
            format += run.size() == 4                   ? "%Y"
                      : run.size() == 8                 ? "%Y%m%d"
                      : nextDayField < dayFields.size() ? dayFields[nextDayField++]
                                                        : "%d";
        } else if (run.size() >= 3) {
            format += run.size() > 3 ? "%B" : "%b";
        } else if (clockFields > 0 && (run == "+" || run == "-")) {
            // The offset's digits are covered by %z itself, so the remaining runs are left out.
            format += "%z";
            break;
        } else {
            // A percent sign is doubled, since a single one would start a conversion when the
            // format is read.
            format += run == "%" ? "%%" : std::string(run);
        }
    }
    return format;
}

}  // namespace tessaryn::tool
