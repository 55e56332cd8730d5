// The fixed day forms of price files: reading a date in one of them, and their names.
#include "csv/DateForms.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>

#include <date/date.h>

#include "csv/DateCursor.h"

namespace tessaryn::tool {

namespace {

using namespace dates;

// Ties the limits to the calendar: instants from the start of year 1000 up to, but not including,
// the start of year 10000, the span that four digits can write.
static_assert(
    kFirstInstant ==
    date::sys_seconds(date::sys_days(date::year(1000) / 1 / 1)).time_since_epoch().count());
static_assert(
    kEndInstant ==
    date::sys_seconds(date::sys_days(date::year(10000) / 1 / 1)).time_since_epoch().count());

// DayFormName indexes this by the value of the DayForm, so the order must be that of the enum.
// DirectForm compares a given format with the names that start with %; the others only describe
// their form.
constexpr std::array<std::string_view, kDayFormCount> kDayFormNames = {"%Y-%m-%d",
                                                                       "%Y/%m/%d",
                                                                       "%Y%m%d",
                                                                       "%d-%b-%y",
                                                                       "%d-%b-%Y",
                                                                       "%b %d, %Y",
                                                                       "%b %d %Y",
                                                                       "%m/%d/%Y",
                                                                       "%d/%m/%Y",
                                                                       "%d.%m.%Y",
                                                                       "%d.%m.%y",
                                                                       "%Y-%m",
                                                                       "%Y/%m",
                                                                       "yyyyQq",
                                                                       "yyyy-Qq",
                                                                       "%Y",
                                                                       "yyyy.0",
                                                                       "Unix seconds",
                                                                       "Unix milliseconds",
                                                                       "%H:%M:%S",
                                                                       kExcelFormat};

// Exactly four digits, so "24" is refused, and a compact 20240105 leaves 0105 for the month and
// day.
bool Year4(Cursor& cursor, Day& day) {
    return cursor.Number(4, 4, day.year);
}

// Takes one or two digits each, so 1/5 fits as well as 01/05; ReadDate checks later that the day
// exists.
bool MonthDay(Cursor& cursor, char separator, Day& day) {
    return cursor.Number(1, 2, day.month) && cursor.Literal(separator) &&
           cursor.Number(1, 2, day.day);
}

// The day part of a form; false when the text does not start with one. A two-digit year is
// read as 20yy.
bool ReadDay(Cursor& cursor, DayForm form, Day& day) {
    // Forms that may carry a clock leave the cursor right after the day, for ReadClock to go on
    // from. What a form does not read keeps the default of Day, the first month or day.
    switch (form) {
        case DayForm::Iso:
            // FixedIso leaves the cursor in place when it fails, so the slower steps can start
            // again from the same spot and read 2024-1-5.
            return cursor.FixedIso(day.year, day.month, day.day) ||
                   (Year4(cursor, day) && cursor.Literal('-') && MonthDay(cursor, '-', day));
        case DayForm::IsoSlash:
            return Year4(cursor, day) && cursor.Literal('/') && MonthDay(cursor, '/', day);
        case DayForm::Compact:
            // Without separators only fixed widths tell the month from the day, hence exactly two
            // digits each.
            return Year4(cursor, day) && cursor.Number(2, 2, day.month) &&
                   cursor.Number(2, 2, day.day);
        case DayForm::DayMonthTwoDigitYear:
            if (!(cursor.Number(1, 2, day.day) && cursor.Literal('-') &&
                  cursor.MonthName(day.month) && cursor.Literal('-') &&
                  cursor.Number(2, 2, day.year))) {
                return false;
            }
            // 99 becomes 2099 here, whereas %y in ReadFormatted makes it 1999.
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
        case DayForm::DayFirstDotsShort:
            if (!(cursor.Number(1, 2, day.day) && cursor.Literal('.') &&
                  cursor.Number(1, 2, day.month) && cursor.Literal('.') &&
                  cursor.Number(2, 2, day.year))) {
                return false;
            }
            day.year += 2000;
            return true;
        case DayForm::YearMonth:
        case DayForm::YearMonthSlash:
            return Year4(cursor, day) && cursor.Literal(form == DayForm::YearMonth ? '-' : '/') &&
                   cursor.Number(2, 2, day.month) && cursor.AtEnd();
        case DayForm::YearQuarter:
        case DayForm::YearDashQuarter: {
            unsigned quarter = 0;
            // One digit from 1 to 4 after the q, in either case, then the end: 2024Q1 or 2024-q1.
            if (!(Year4(cursor, day) && (form == DayForm::YearQuarter || cursor.Literal('-')) &&
                  cursor.LetterIgnoringCase('q') && cursor.Number(1, 1, quarter) && quarter >= 1 &&
                  quarter <= 4 && cursor.AtEnd())) {
                return false;
            }
            // The first month of the quarter: 1 gives 1, 2 gives 4, 4 gives 10.
            day.month = quarter * 3 - 2;
            return true;
        }
        case DayForm::Year:
            return Year4(cursor, day) && cursor.AtEnd();
        case DayForm::FloatYear:
            return Year4(cursor, day) && cursor.Literal('.') && cursor.Literal('0') &&
                   cursor.AtEnd();
        // These have no day part to read; ReadDate sends them to their own functions before it
        // gets here.
        case DayForm::UnixSeconds:
        case DayForm::UnixMilliseconds:
        case DayForm::TimeOfDay:
        case DayForm::ExcelSerial:
            break;
    }
    return false;
}

// A count of seconds or milliseconds since 1970: digits only.
DateRead ReadEpoch(std::string_view text, DayForm form, DateValue& value) {
    const bool milliseconds = form == DayForm::UnixMilliseconds;
    // The length tells the units apart. Nine or ten digits of seconds run from March 1973 to
    // November 2286, and thirteen digits of milliseconds start in September 2001; an eight-digit
    // count is left out, as it could be a compact date.
    if (milliseconds ? text.size() != 13 : (text.size() < 9 || text.size() > 10)) {
        return DateRead::NotThisForm;
    }
    int64_t count = 0;
    const std::from_chars_result read =
        std::from_chars(text.data(), text.data() + text.size(), count);
    // Text left over after the number is refused, and so are milliseconds that are not whole
    // seconds: 1700000000000 is read, 1700000000123 is not.
    if (read.ec != std::errc() || read.ptr != text.data() + text.size() ||
        (milliseconds && count % 1000 != 0)) {
        return DateRead::NotThisForm;
    }
    value.seconds = milliseconds ? count / 1000 : count;
    // An epoch count is in UTC, so its clock has seconds and the offset Z.
    value.clock = {3, ' ', 'Z'};
    return value.seconds < kEndInstant ? DateRead::Read : DateRead::OutOfRange;
}

// A time of day, hh:mm, hh:mm:ss or hh:mm:ss.ffffff, added to `seconds`.
bool ReadTime(Cursor& cursor, int64_t& seconds, uint32_t& microseconds, ClockShape& clock) {
    unsigned hours = 0;
    unsigned minutes = 0;
    unsigned secs = 0;
    // FixedClock does not move the cursor when it fails, so the steps below start afresh and also
    // take a one-digit hour, as in 9:30.
    if (!cursor.FixedClock(hours, minutes, secs, clock.fields)) {
        if (!(cursor.Number(1, 2, hours) && cursor.Literal(':') && cursor.Number(2, 2, minutes))) {
            return false;
        }
        clock.fields = 2;
        // Once the second colon is there, two digits must follow: "9:30:" is refused.
        if (cursor.Literal(':')) {
            if (!cursor.Number(2, 2, secs)) {
                return false;
            }
            clock.fields = 3;
        }
    }
    // Neither 24:00 nor a leap second of 60 is taken.
    if (hours > 23 || minutes > 59 || secs > 59) {
        return false;
    }
    // Cursor::Fraction writes nothing when there is no fraction, so both are cleared first.
    clock.fraction = 0;
    microseconds = 0;
    // Only seconds can have a fraction; after 9:30 a ".5" stays unread, and the callers refuse it.
    if (clock.fields == 3) {
        // A seventh digit is left to the caller, to which it is no end nor offset.
        cursor.Fraction(microseconds, clock.fraction);
    }
    // Added, not assigned: the caller has already put the start of the day in `seconds`.
    seconds += static_cast<int64_t>(hours) * 3600 + minutes * 60 + secs;
    return true;
}

// The time of day and offset after a day; false unless they run to the end of the text.
bool ReadClock(Cursor& cursor, int64_t& seconds, uint32_t& microseconds, ClockShape& clock) {
    // A day alone is complete: the clock keeps the empty shape ReadDate gave it, and the time is
    // midnight.
    if (cursor.AtEnd()) {
        return true;
    }
    // Noted before the cursor steps over it, because ClockFormName writes the same separator back.
    clock.separator = cursor.Peek();
    if (!(cursor.Literal(' ') || cursor.Literal('T')) ||
        !ReadTime(cursor, seconds, microseconds, clock)) {
        return false;
    }
    if (cursor.AtEnd()) {
        return true;
    }
    // A small z is accepted as well, but is noted as 'Z', the only form ClockFormName knows.
    if (cursor.LetterIgnoringCase('z')) {
        clock.offset = 'Z';
        return cursor.AtEnd();
    }
    // Some files write a blank before a numeric offset: 09:00 +0100.
    cursor.Literal(' ');
    const char sign = cursor.Peek();
    if (!(cursor.Literal('+') || cursor.Literal('-'))) {
        return false;
    }
    unsigned offsetHours = 0;
    unsigned offsetMinutes = 0;
    if (!cursor.Number(2, 2, offsetHours)) {
        return false;
    }
    // The mark records how the offset is written, not its sign: ':' for +01:00 and -01:00, '+' for
    // +0100, -0100 and a bare +01.
    clock.offset = cursor.Literal(':') ? ':' : '+';
    // The minutes may be missing only when the text ends right after the hours: "+01" is fine,
    // "+01:" is not.
    if ((clock.offset == ':' || !cursor.AtEnd()) && !cursor.Number(2, 2, offsetMinutes)) {
        return false;
    }
    // ISO 8601 allows offsets up to 18 hours; a larger one is no offset.
    if (!cursor.AtEnd() || offsetMinutes > 59 || offsetHours * 60 + offsetMinutes > 18 * 60) {
        return false;
    }
    const int64_t offset = static_cast<int64_t>(offsetHours) * 3600 + offsetMinutes * 60;
    // Turns local time into UTC: 09:00+01:00 is 08:00, so a plus is taken away and a minus is
    // added.
    seconds -= sign == '+' ? offset : -offset;
    return true;
}

// A time of day alone, on 1970-01-01.
DateRead ReadTimeOfDay(std::string_view text, DateValue& value) {
    Cursor cursor(text);
    // Clears the seconds, so that ReadTime counts from midnight of 1970-01-01.
    value = {};
    return ReadTime(cursor, value.seconds, value.microseconds, value.clock) && cursor.AtEnd()
               ? DateRead::Read
               : DateRead::NotThisForm;
}

// A spreadsheet's serial date: whole days since 1899-12-30, its fraction the time of day, read
// to the millisecond. As spreadsheets count, 1900 has a 29 February (serial 60), so the serials
// before it start a day later, from 1 for 1900-01-01.
DateRead ReadExcelSerial(std::string_view text, DateValue& value) {
    Cursor cursor(text);
    unsigned days = 0;
    // An eighth digit would stay unread and fail the test for the end below, so the count cannot
    // overflow.
    if (!cursor.Number(1, 7, days)) {
        return DateRead::NotThisForm;
    }
    int64_t milliseconds = 0;
    value.clock = {};
    value.microseconds = 0;
    if (cursor.Literal('.')) {
        long double fraction = 0;
        long double unit = 1;
        // Each digit weighs a tenth of the one before: .25 adds 0.2, then 0.05. Further digits
        // only refine the sum, so their number needs no limit.
        for (; IsAsciiDigit(cursor.Peek()); cursor.Literal(cursor.Peek())) {
            unit /= 10;
            fraction += unit * (cursor.Peek() - '0');
        }
        // The unit is still 1 only when no digit followed the point, as in "45000.".
        if (unit == 1) {
            return DateRead::NotThisForm;
        }
        // 0.5 gives 43200000, which is noon. A fraction just below 1 can round up to a full
        // 86400000; adding it to the seconds then carries into the next day.
        milliseconds = std::llround(fraction * 86400000.0L);
        value.clock.fields = 3;
        value.clock.separator = ' ';
        // The clock shows three digits only when the milliseconds are not zero, so times on a
        // whole second have no fraction.
        value.clock.fraction = milliseconds % 1000 != 0 ? 3 : 0;
    }
    // Serial 0 is refused together with its fractions, so 0.5 is not taken for a time of day.
    if (!cursor.AtEnd() || days == 0) {
        return DateRead::NotThisForm;
    }
    // Serial 60 is the 29 February 1900 that never was.
    if (days == 60) {
        return DateRead::NoSuchDay;
    }
    // Serial 59 counts from 31 December and gives 28 February 1900; serial 61 counts from 30
    // December and gives 1 March, with no gap or overlap around the missing day.
    const date::sys_days start = date::sys_days(date::year(1899) / 12 / (days < 60 ? 31 : 30));
    value.seconds = date::sys_seconds(start + date::days(days)).time_since_epoch().count() +
                    milliseconds / 1000;
    // The part below a second, in microseconds: 250 milliseconds give 250000.
    value.microseconds = static_cast<uint32_t>(milliseconds % 1000) * 1000;
    // Serial 2958465 is 9999-12-31, the last day in range.
    return value.seconds < kEndInstant ? DateRead::Read : DateRead::OutOfRange;
}

bool NamesADay(DayForm form) {
    // Rests on the order of the enum: the forms up to this one name a whole day and may have a
    // clock after it, so a new form of that kind must stand before it.
    return form <= DayForm::DayFirstDotsShort;
}

}  // namespace

// Reads the whole text in one given form. For the day forms, the clock and microseconds in `value`
// may be changed even when the reading fails, while the seconds are set only on Read.
DateRead ReadDate(std::string_view text, DayForm form, DateValue& value) {
    if (form == DayForm::UnixSeconds || form == DayForm::UnixMilliseconds) {
        return ReadEpoch(text, form, value);
    }
    if (form == DayForm::TimeOfDay) {
        return ReadTimeOfDay(text, value);
    }
    if (form == DayForm::ExcelSerial) {
        return ReadExcelSerial(text, value);
    }
    Cursor cursor(text);
    Day day;
    if (!ReadDay(cursor, form, day)) {
        return DateRead::NotThisForm;
    }
    const date::year_month_day ymd{date::year(static_cast<int>(day.year)), date::month(day.month),
                                   date::day(day.day)};
    value.clock = {};
    value.microseconds = 0;
    // A day that does not exist cannot be converted, so 0 is used while the rest of the text is
    // checked. That way 2023-02-29 09:30 ends as NoSuchDay, but 2023-02-29 followed by other words
    // as NotThisForm.
    int64_t seconds =
        ymd.ok() ? date::sys_seconds(date::sys_days(ymd)).time_since_epoch().count() : 0;
    // Only forms that name a day go on to a clock; after a month, quarter or year, the text must
    // be at its end.
    if ((NamesADay(form) && !ReadClock(cursor, seconds, value.microseconds, value.clock)) ||
        !cursor.AtEnd()) {
        return DateRead::NotThisForm;
    }
    if (!ymd.ok()) {
        // In the month-first form 02/30/2024 is NoSuchDay, while 13/05/2024 is NotThisForm, as 13
        // cannot be a month.
        return CouldBeADay(day.month, day.day) ? DateRead::NoSuchDay : DateRead::NotThisForm;
    }
    // Both the written year and the instant count, since an offset can move one across the limit:
    // 1000-01-01 00:00+01:00 falls before the first instant, and 0999-12-31 23:30-01:00 falls
    // after it but has a year too small.
    if (day.year < 1000 || seconds < kFirstInstant || seconds >= kEndInstant) {
        return DateRead::OutOfRange;
    }
    value.seconds = seconds;
    return DateRead::Read;
}

std::string_view DayFormName(DayForm form) {
    return kDayFormNames[static_cast<size_t>(form)];
}

// Writes a clock shape as the end of a format: {3, 'T', ':'} gives "T%H:%M:%S%Ez", and no clock
// gives an empty string. The fraction is not shown, because %S reads it anyway.
std::string ClockFormName(const ClockShape& clock) {
    if (clock.fields == 0) {
        return "";
    }
    std::string name = clock.separator != 0 ? std::string(1, clock.separator) : "";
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

// Finds the fixed form that reads a given format by writing out the name of each form and clock
// shape and comparing the text, so the format must match to the letter. Gives nullopt when none
// does.
std::optional<GivenForm> DirectForm(std::string_view format) {
    // Times alone come first: the list of names has only "%H:%M:%S" for them, while here "%H:%M"
    // is found too and the clock gets its fields.
    for (uint8_t fields : {2, 3}) {
        const ClockShape alone{fields, 0, 0};
        if (format == ClockFormName(alone)) {
            return GivenForm{DayForm::TimeOfDay, alone};
        }
    }
    for (int k = 0; k < kDayFormCount; ++k) {
        const DayForm form = static_cast<DayForm>(k);
        const std::string_view name = DayFormName(form);
        // Skips names that are descriptions, such as "yyyyQq", and those the format does not begin
        // with.
        if (name.front() != '%' || format.substr(0, name.size()) != name) {
            continue;
        }
        const std::string_view rest = format.substr(name.size());
        if (rest.empty()) {
            return GivenForm{form, {}};
        }
        // Tries the sixteen clock shapes after the day: "%Y-%m-%dT%H:%M%z" leaves "T%H:%M%z",
        // which is two fields, 'T' and '+'. A short name such as "%Y" also begins longer formats,
        // but NamesADay keeps it from taking a clock.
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

}  // namespace tessaryn::tool
