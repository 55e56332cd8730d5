// The forms in which price files write dates and times, and how each is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaryn::tool {

// The forms in which price files write the day (or month, quarter or year) of a bar, in order
// of preference: where two read every date of a file, the earlier wins.
enum class DayForm : uint8_t {
    Iso,                   // 2025-01-02
    IsoSlash,              // 2025/01/02
    Compact,               // 20250102
    DayMonthTwoDigitYear,  // 02-Jan-25
    DayMonthYear,          // 02-Jan-2025
    MonthDayCommaYear,     // Jan 02, 2025
    MonthDayYear,          // Jan 2 2025
    MonthFirst,            // 01/02/2025
    DayFirst,              // 02/01/2025
    DayFirstDots,          // 02.01.2025
    DayFirstDotsShort,     // 02.01.25: day first, as dotted dates with the year last are
    YearMonth,             // 1995-01
    YearMonthSlash,        // 1995/01
    YearQuarter,           // 1974Q1
    YearDashQuarter,       // 1974-Q1
    Year,                  // 1974, only in a column named as a year column
    FloatYear,             // 1974.0, a year as pandas writes a column of floats; as Year
    UnixSeconds,           // 1735810200: 9 or 10 digits
    UnixMilliseconds,      // 1735810200000: 13 digits, whole seconds
    TimeOfDay,             // 09:30, 09:30:00.250: the times of one day, 1970-01-01
    ExcelSerial,           // 45352.5: a spreadsheet's days since 1899-12-30, only when given
};
constexpr int kDayFormCount = static_cast<int>(DayForm::ExcelSerial) + 1;

// The name that asks for spreadsheet serial dates, as --date-format gives it.
constexpr std::string_view kExcelFormat = "excel";

// How a date text wrote its time of day, if any, after the day.
struct ClockShape {
    // 0 without a time, 2 for hours and minutes, 3 with seconds.
    uint8_t fields = 0;
    // ' ' or 'T' before the time; 0 without one, or for a time alone.
    char separator = 0;
    // The offset after the time: 0 for none, 'Z', ':' for +01:00, '+' for +0100 or +01.
    char offset = 0;
    // The digits of a fraction of a second after the seconds (09:30:00.250): 0 to 6.
    uint8_t fraction = 0;
};

// One date read: its instant, and how it was written.
struct DateValue {
    // Seconds since 1970-01-01 UTC: the clock as written, less its offset when it has one.
    int64_t seconds = 0;
    // The fraction of that second, in microseconds.
    uint32_t microseconds = 0;
    ClockShape clock;
};

// The first and last instants a bar may have: the years 1000 to 9999, as labels write four
// digits of year.
constexpr int64_t kFirstInstant = -30610224000;
constexpr int64_t kEndInstant = 253402300800;

// How a text read as a date of one form.
enum class DateRead {
    Read,
    // Not a date of the form.
    NotThisForm,
    // A date of the form whose day is not in the calendar, such as 29 February 2025.
    NoSuchDay,
    // A date of the form, outside the years 1000 to 9999 before or after its offset.
    OutOfRange,
};

// Reads the whole of `text` as a date of `form`, with an optional time of day (hh:mm, hh:mm:ss
// or hh:mm:ss.ffffff, up to six digits of fraction, after a space or T) and offset (Z, or
// +01:00, +0100 or +01 after an optional blank) after the day forms that name a day. A
// two-digit year reads as 20yy.
DateRead ReadDate(std::string_view text, DayForm form, DateValue& value);

// Reads the whole of `text` in a strftime-style `format` of the conversions %Y %y %m %d %e %b
// %B %h %j %H %I %p %M %S %D %F %R %T %n %t %% (a blank in the format takes any blanks), without
// an offset; %S takes a fraction of up to six digits after its seconds. A field the format lacks is
// the first of its kind: day 1, month 1, midnight. A format with another conversion reads nothing
// (see FormatFault).
DateRead ReadFormatted(std::string_view text, std::string_view format, DateValue& value);

// Why a given date format, its final offset (%z, %Ez) split off, cannot be read: a conversion that
// ReadFormatted does not read, such as a weekday, a width or an offset elsewhere; empty when it
// can.
std::string FormatFault(std::string_view format);

// The form as a given date format writes it ("%Y-%m-%d"); for forms that strftime cannot write, a
// description ("yyyyQq").
std::string_view DayFormName(DayForm form);

// The time of day's part of a form, as a given date format writes it (" %H:%M:%S", "T%H:%M%Ez",
// "%H:%M" for a time alone). %S reads a fraction of the second too, so no form names one.
std::string ClockFormName(const ClockShape& clock);

// The form and clock shape that a given date format names exactly, if the direct reading covers it.
struct GivenForm {
    DayForm day;
    ClockShape clock;
};
std::optional<GivenForm> DirectForm(std::string_view format);

// A date format for a text that no known form reads, guessed from its fields: %Y for four
// digits, %b for a month's name, %H:%M:%S for a time, the day first where dots part a day, a
// month and a year. Only a guess: BarTimes proves it on the dates before it is shown.
std::string GuessFormat(std::string_view text);

// The guess with its day and month swapped (%m-%d-%Y for %d-%m-%Y); empty when it has not both,
// or writes the year first.
std::string SwappedDayMonth(std::string_view format);

}  // namespace tessaryn::tool
