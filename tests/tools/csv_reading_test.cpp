// The price-file reader's pieces, called directly: the lines of a file, the direct date reading
// against the date library's parse, the decimal mark a cell shows, and the century of two-digit
// years.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <date/date.h>
#include <gtest/gtest.h>

#include "csv/BarTimes.h"
#include "csv/CellNumber.h"
#include "csv/DateForms.h"
#include "csv/LineSource.h"
#include "csv/SettingError.h"
#include "text/InputError.h"

namespace {

using tessaryn::tool::BarTimes;
using tessaryn::tool::DateRead;
using tessaryn::tool::DateValue;
using tessaryn::tool::DayForm;

// The lines LineSource reads from a file of these bytes.
std::vector<std::string> LinesOf(const std::string& bytes) {
    // The name comes from a hash of the bytes, so cases with different contents get files of their
    // own.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("tessaryn_lines_" + std::to_string(std::hash<std::string>{}(bytes)) + ".csv");
    // The stream is a temporary that is closed at the end of this statement, so the bytes are on
    // file before the source opens it. Binary mode keeps a written \n from becoming \r\n on
    // Windows.
    std::ofstream(path, std::ios::binary) << bytes;
    std::vector<std::string> lines;
    {
        // The inner block ends the source's life before the file is removed, because Windows does
        // not delete a file that is still open in the usual way.
        tessaryn::tool::LineSource source(path.string());
        std::string_view line;
        while (source.Next(line)) {
            // Copied into a string of its own, since the view owns no text and the next call may
            // reuse what it points to.
            lines.emplace_back(line);
        }
    }
    std::filesystem::remove(path);
    return lines;
}

// Each file's line end, decided by its first: LF, CRLF or CR alone, also where the first line
// end straddles the block the source reads in (1 MiB), and byte order marks before the first.
TEST(LineSource, ReadsTheLineEndTheFileHas) {
    const std::string block(1 << 20, 'x');
    // One byte short of the block: 1,048,575 characters, so the \r after them is the last byte of
    // the first MiB and the next byte opens the second. Only by reading on can the source tell
    // \r\n from \r alone, and the two long cases try both.
    const std::string longLine = block.substr(1);
    // A line end at the end of the file adds no empty line, and a last line without one still
    // counts. Byte order marks are dropped at the start of the file, even two of them, but one
    // that opens a later line stays part of its text.
    const struct {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a,b\n1,2\n", {"a,b", "1,2"}},
        {"a,b\r\n1,2", {"a,b", "1,2"}},
        {"a,b\r1,2\r3,4\r", {"a,b", "1,2", "3,4"}},
        {"a,b\r", {"a,b"}},
        {longLine + "\r\nb\r\n", {longLine, "b"}},
        {longLine + "\rb\rc", {longLine, "b", "c"}},
        {"\xEF\xBB\xBF\xEF\xBB\xBF"
         "a,b\n\xEF\xBB\xBF"
         "1\n",
         {"a,b",
          "\xEF\xBB\xBF"
          "1"}},
    };
    // Only the first 40 bytes go into a failure message, as two of the cases are over a MiB long.
    for (const auto& c : cases) {
        EXPECT_EQ(LinesOf(c.bytes), c.lines) << c.bytes.substr(0, 40);
    }
}

// Seconds since 1970-01-01 00:00 UTC, the count that DateValue's seconds are compared with.
int64_t Instant(date::sys_seconds time) {
    return time.time_since_epoch().count();
}

// The date library's reading of `text` in the strftime form that names the direct reading's.
int64_t LibraryReading(const std::string& text, const std::string& format) {
    std::istringstream in(text);
    date::sys_seconds time;
    in >> date::parse(format, time);
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_FALSE(in.fail()) << text << " in " << format;
    return Instant(time);
}

TEST(DateForms, ReadEveryFormAsTheDateLibraryParsesIt) {
    struct Case {
        DayForm form;
        const char* text;
    };
    const Case cases[] = {
        {DayForm::Iso, "2025-01-02"},
        {DayForm::Iso, "2025-01-02 09:30"},
        {DayForm::Iso, "2025-01-02T09:30:15"},
        {DayForm::Iso, "2024-03-28T09:00:00+01:00"},
        {DayForm::Iso, "2024-03-28T09:00:00-0530"},
        {DayForm::Iso, "2025-01-01T10:00Z"},
        {DayForm::Iso, "1000-01-01"},
        {DayForm::Iso, "9999-12-31 23:59:59"},
        {DayForm::IsoSlash, "2015/01/01 01:00:00"},
        {DayForm::Compact, "20240229"},
        {DayForm::DayMonthTwoDigitYear, "02-Jan-25"},
        {DayForm::DayMonthYear, "02-Jan-2025"},
        {DayForm::DayMonthYear, "2-January-2025"},
        {DayForm::MonthDayCommaYear, "Jan 02, 2025"},
        {DayForm::MonthDayYear, "Dec 31 1999"},
        {DayForm::MonthFirst, "01/13/2025"},
        {DayForm::DayFirst, "13/01/2025 16:00"},
        {DayForm::DayFirstDots, "13.01.2025"},
        {DayForm::DayFirstDotsShort, "13.01.25 16:00"},
    };
    for (const Case& c : cases) {
        DateValue value;
        // A reading that failed leaves no form or seconds worth comparing, so the test stops here.
        ASSERT_EQ(tessaryn::tool::ReadDate(c.text, c.form, value), DateRead::Read) << c.text;
        // The clock part is named by value.clock, which ReadDate has just filled in. The form it
        // reports is thereby tested along with the seconds: the library has to be able to parse
        // the same text with it.
        const std::string format = std::string(tessaryn::tool::DayFormName(c.form)) +
                                   tessaryn::tool::ClockFormName(value.clock);
        EXPECT_EQ(value.seconds, LibraryReading(c.text, format)) << c.text << " in " << format;
    }
}

TEST(DateForms, ReadTheFormsThatStrftimeCannotWriteExactly) {
    using date::days;
    using date::sys_days;
    using date::year;
    struct Case {
        DayForm form;
        const char* text;
        int64_t instant;
    };
    // The instants are worked out by hand. 09:00 at +0100 is 08:00 UTC, hence 8 hours; a month,
    // quarter or year stands for its first day, so q4 is 1 October; a time alone falls on
    // 1970-01-01, so 09:30 is 34,200. The Unix count 1735810200 is 20,090 days and 34,200 seconds,
    // and the milliseconds are divided by 1000.
    const Case cases[] = {
        {DayForm::Iso, "2024-03-28 09:00 +0100",
         Instant(sys_days(year(2024) / 3 / 28) + std::chrono::hours(8))},
        {DayForm::YearMonth, "1995-01", Instant(sys_days(year(1995) / 1 / 1))},
        {DayForm::YearMonthSlash, "1995/12", Instant(sys_days(year(1995) / 12 / 1))},
        {DayForm::YearQuarter, "1974Q1", Instant(sys_days(year(1974) / 1 / 1))},
        {DayForm::YearDashQuarter, "1974-q4", Instant(sys_days(year(1974) / 10 / 1))},
        {DayForm::Year, "1974", Instant(sys_days(year(1974) / 1 / 1))},
        {DayForm::FloatYear, "1974.0", Instant(sys_days(year(1974) / 1 / 1))},
        {DayForm::TimeOfDay, "09:30", 9 * 3600 + 30 * 60},
        {DayForm::UnixSeconds, "1735810200",
         Instant(sys_days(year(2025) / 1 / 2) + std::chrono::hours(9) + std::chrono::minutes(30))},
        {DayForm::UnixMilliseconds, "1262307600000",
         Instant(sys_days(year(2010) / 1 / 1) + std::chrono::hours(1))},
    };
    for (const Case& c : cases) {
        DateValue value;
        ASSERT_EQ(tessaryn::tool::ReadDate(c.text, c.form, value), DateRead::Read) << c.text;
        EXPECT_EQ(value.seconds, c.instant) << c.text;
    }
}

TEST(DateForms, RefuseWhatNoCalendarOrClockHolds) {
    // The three refusals differ. NoSuchDay is a date of the right shape that its month lacks, such
    // as 29 February 2025. A month of 13 or an hour of 24 is already NotThisForm. OutOfRange is a
    // real date outside the years 1000 to 9999.
    struct Case {
        DayForm form;
        const char* text;
        DateRead read;
    };
    // The range is judged after the offset is taken off. 9999-12-31T23:59:58-14:00 is 13:59:58 UTC
    // on the first day of year 10000, and 1000-01-01T00:30+01:00 is 23:30 UTC on the last day of
    // 999. Unix counts are refused otherwise: 253402300800, the first second of year 10000, is
    // NotThisForm, and so are milliseconds that make no whole second.
    const Case cases[] = {
        {DayForm::Iso, "2025-02-29", DateRead::NoSuchDay},
        {DayForm::Iso, "2025-13-01", DateRead::NotThisForm},
        {DayForm::Iso, "2025-01-02T24:00", DateRead::NotThisForm},
        {DayForm::Iso, "2025-01-02T10:00+19:00", DateRead::NotThisForm},
        {DayForm::Iso, "2025-01-02T10:00+01:60", DateRead::NotThisForm},
        {DayForm::Iso, "2025-01-02T10:00+1", DateRead::NotThisForm},
        {DayForm::Iso, "2025-01-02 10:00 ", DateRead::NotThisForm},
        {DayForm::Iso, "2-102T0:3:0-", DateRead::NotThisForm},
        {DayForm::Iso, "0999-12-31", DateRead::OutOfRange},
        {DayForm::Iso, "9999-12-31T23:59:58-14:00", DateRead::OutOfRange},
        {DayForm::Iso, "1000-01-01T00:30+01:00", DateRead::OutOfRange},
        {DayForm::YearQuarter, "1974Q5", DateRead::NotThisForm},
        {DayForm::UnixSeconds, "253402300800", DateRead::NotThisForm},
        {DayForm::UnixMilliseconds, "1262307600500", DateRead::NotThisForm},
        {DayForm::MonthDayYear, "Jax 1 2000", DateRead::NotThisForm},
        {DayForm::FloatYear, "1974.5", DateRead::NotThisForm},
        {DayForm::TimeOfDay, "24:00", DateRead::NotThisForm},
        {DayForm::Iso, "2025-01-02 10:00:00.1234567", DateRead::NotThisForm},
        {DayForm::Iso, "2025-01-02 10:00:00.", DateRead::NotThisForm},
        {DayForm::Iso, "2025-01-02 10:00.5", DateRead::NotThisForm},
    };
    for (const Case& c : cases) {
        DateValue value;
        EXPECT_EQ(tessaryn::tool::ReadDate(c.text, c.form, value), c.read) << c.text;
    }
}

TEST(DateForms, ReadGivenFormatsAsTheDateLibraryParsesThem) {
    // Day 060 of 2024 is 29 February, since 31 + 29 = 60 in a leap year. The doubled %% stands for
    // one literal percent sign in the text.
    const std::pair<const char*, const char*> cases[] = {
        {"1 March 2001 10:00:05", "%d %B %Y %H:%M:%S"},
        {"2024-060", "%Y-%j"},
        {"01/02/25 01:30 PM", "%m/%d/%y %I:%M %p"},
        {"12/31/99", "%D"},
        {"1.03.2001 23:59", "%e.%m.%Y %R"},
        {"2001-03-01T10:00:05 100%", "%FT%T 100%%"},
    };
    for (const auto& [text, format] : cases) {
        DateValue value;
        ASSERT_EQ(tessaryn::tool::ReadFormatted(text, format, value), DateRead::Read) << text;
        EXPECT_EQ(value.seconds, LibraryReading(text, format)) << text << " in " << format;
    }
    DateValue value;
    // 2023 has 365 days, so day 366 is refused instead of running on into January 2024.
    EXPECT_EQ(tessaryn::tool::ReadFormatted("2023-366", "%Y-%j", value), DateRead::NotThisForm);
    // %Y takes 25 as the year 25, which lies before 1000; it is not taken for 2025. Two-digit
    // years need %y.
    EXPECT_EQ(tessaryn::tool::ReadFormatted("01/02/25", "%m/%d/%Y", value), DateRead::OutOfRange);
    EXPECT_EQ(tessaryn::tool::ReadFormatted("2c", "%T", value), DateRead::NotThisForm);
}

// The date library's %S reads a fraction when the time is as fine as it: the forms named for
// dates with fractions are the ones without.
TEST(DateForms, KeepFractionsOfASecondAsTheDateLibraryReadsThem) {
    struct Case {
        const char* text;
        // Without a form the text is read by ReadFormatted with the format beside it; with one,
        // ReadDate is used and the format only tells the library how to parse.
        std::optional<DayForm> form;
        const char* format;
    };
    const Case cases[] = {
        {"2024-03-01 09:30:00.250", DayForm::Iso, "%Y-%m-%d %H:%M:%S"},
        {"2024-03-01T09:30:00.000125Z", DayForm::Iso, "%Y-%m-%dT%H:%M:%SZ"},
        {"13/01/2025 16:00:00.5", DayForm::DayFirst, "%d/%m/%Y %H:%M:%S"},
        {"09:30:00.75", DayForm::TimeOfDay, "%H:%M:%S"},
        {"01/03/2024 09:30:00.250", std::nullopt, "%d/%m/%Y %H:%M:%S"},
    };
    for (const Case& c : cases) {
        DateValue value;
        const DateRead read = c.form ? tessaryn::tool::ReadDate(c.text, *c.form, value)
                                     : tessaryn::tool::ReadFormatted(c.text, c.format, value);
        ASSERT_EQ(read, DateRead::Read) << c.text;
        // A time alone parses as a time since midnight; the reading puts it on 1970-01-01.
        std::istringstream in(c.text);
        std::chrono::microseconds sinceMidnight{};
        date::sys_time<std::chrono::microseconds> time;
        if (c.form == DayForm::TimeOfDay) {
            in >> date::parse(c.format, sinceMidnight);
            time = date::sys_time<std::chrono::microseconds>(sinceMidnight);
        } else {
            in >> date::parse(c.format, time);
        }
        ASSERT_FALSE(in.fail()) << c.text;
        // Whole seconds and the fraction are kept apart in DateValue and joined here in
        // microseconds: 09:30:00.75 is 34,200 seconds and 750,000 microseconds, or 34,200,750,000.
        EXPECT_EQ(value.seconds * 1000000 + value.microseconds, time.time_since_epoch().count())
            << c.text;
    }
}

TEST(DateForms, ReadSpreadsheetSerialsAsSpreadsheetsCount) {
    using date::sys_days;
    using date::year;
    using std::chrono::hours;
    struct Case {
        const char* text;
        DateRead read;
        int64_t instant;
        uint32_t microseconds;
    };
    // Serial 60 is 29 February 1900, a day that spreadsheets count and the calendar lacks, so 59
    // is 28 February and 61 is 1 March. The fraction is a part of 86,400 seconds, rounded to the
    // millisecond: .5000000116 is 12 hours and about 1,002 microseconds, read as 1,000. Serial
    // 2958465 is the last day of 9999, and the next one is out of range.
    const Case cases[] = {
        {"1", DateRead::Read, Instant(sys_days(year(1900) / 1 / 1)), 0},
        {"59", DateRead::Read, Instant(sys_days(year(1900) / 2 / 28)), 0},
        {"60", DateRead::NoSuchDay, 0, 0},
        {"61", DateRead::Read, Instant(sys_days(year(1900) / 3 / 1)), 0},
        {"45351.395833333336", DateRead::Read,
         Instant(sys_days(year(2024) / 2 / 29) + hours(9) + std::chrono::minutes(30)), 0},
        {"45351.5000000116", DateRead::Read, Instant(sys_days(year(2024) / 2 / 29) + hours(12)),
         1000},
        {"2958465", DateRead::Read, Instant(sys_days(year(9999) / 12 / 31)), 0},
        {"2958466", DateRead::OutOfRange, 0, 0},
        {"0", DateRead::NotThisForm, 0, 0},
        {"45351.", DateRead::NotThisForm, 0, 0},
        {"4.5e4", DateRead::NotThisForm, 0, 0},
    };
    for (const Case& c : cases) {
        DateValue value;
        ASSERT_EQ(tessaryn::tool::ReadDate(c.text, DayForm::ExcelSerial, value), c.read) << c.text;
        // The instants given for refused serials are mere fillers and are not compared.
        if (c.read == DateRead::Read) {
            EXPECT_EQ(value.seconds, c.instant) << c.text;
            EXPECT_EQ(value.microseconds, c.microseconds) << c.text;
        }
    }
}

TEST(DateForms, RefuseFormatsOutsideTheConversionsRead) {
    // FormatFault answers with a text that names the fault, or an empty one for a format that can
    // be read. Refused here are conversions it does not read, a width or a flag before the letter,
    // and a lone % at the end.
    for (const char* format : {"%a %d", "%9z99", "%0T", "%c", "%Y-%m-%d%"}) {
        EXPECT_NE(tessaryn::tool::FormatFault(format), "") << format;
    }
    EXPECT_EQ(tessaryn::tool::FormatFault("%d %B %Y %H:%M:%S"), "");
}

TEST(DateForms, GuessTheFormatClosestToTheText) {
    // Where both orders fit, as in 01/02/25, the month is taken first; 13/01/2025 has no month 13
    // and turns to the day first. Text that is no part of a date, like the final x, is kept as it
    // stands, and a fraction of a second falls under %S.
    const std::pair<const char*, const char*> cases[] = {
        {"Jan 1 2000 x", "%b %d %Y x"}, {"01/02/25", "%m/%d/%y"},
        {"13/01/2025", "%d/%m/%Y"},     {"2015/01/01 01:00:00+0100", "%Y/%m/%d %H:%M:%S%z"},
        {"1 March 2001", "%d %B %Y"},   {"08.02.19 10:00", "%d.%m.%y %H:%M"},
        {"2019.02.08", "%Y.%m.%d"},     {"01/03/2024 09:30:00.250", "%m/%d/%Y %H:%M:%S"},
    };
    for (const auto& [text, format] : cases) {
        EXPECT_EQ(tessaryn::tool::GuessFormat(text), format) << text;
    }
}

// All dates are added before Finish is asked for the times, because the century of a two-digit
// year depends on the order of the whole file and not on one date.
std::vector<std::string> Labels(const std::vector<std::string>& dates) {
    BarTimes times("", tessaryn::tool::DateNaming::Other);
    for (size_t k = 0; k < dates.size(); ++k) {
        times.Add(dates[k], k + 2);
    }
    const BarTimes::Result result = times.Finish();
    std::vector<std::string> labels;
    for (int64_t time : result.times) {
        labels.push_back(date::format("%F", date::sys_seconds(std::chrono::seconds(time))));
    }
    return labels;
}

TEST(BarTimes, GiveTwoDigitYearsTheCenturyThatKeepsTheFileInOrder) {
    // The usual reading of %y puts 69 to 99 in the 1900s and 00 to 68 in the 2000s. That would
    // give 2068, 2068, 1969 here, which is out of order, so 68 has to become 1968.
    EXPECT_EQ(Labels({"30-Dec-68", "31-Dec-68", "02-Jan-69"}),
              (std::vector<std::string>{"1968-12-30", "1968-12-31", "1969-01-02"}));
    EXPECT_EQ(Labels({"30-Dec-99", "03-Jan-00"}),
              (std::vector<std::string>{"1999-12-30", "2000-01-03"}));
    // Newest first is an order too: the dates are returned as they were given, not sorted.
    EXPECT_EQ(Labels({"03-Jan-00", "30-Dec-99"}),
              (std::vector<std::string>{"2000-01-03", "1999-12-30"}));
    // 1925 would keep these dates in order just as well; the later century is the one taken.
    EXPECT_EQ(Labels({"02-Jan-25", "03-Jan-25"}),
              (std::vector<std::string>{"2025-01-02", "2025-01-03"}));
    try {
        // The first and last dates are the same text and so the same day, with a different day
        // between them. Whatever century 99 gets, the file goes up and down again, and reading it
        // has to throw.
        Labels({"03-Jan-00", "30-Dec-99", "03-Jan-00"});
        ADD_FAILURE() << "dates out of order in every century were read";
    } catch (const tessaryn::tool::SettingError& error) {
        // The error names a setting by its value and leaves the wording to the caller, who passes
        // a function from setting to name. The message has to ask for the date format, here called
        // FORMAT.
        const std::string written = error.Message().Written([](tessaryn::tool::CsvSetting setting) {
            return setting == tessaryn::tool::CsvSetting::DateFormat ? "FORMAT" : "OTHER";
        });
        EXPECT_NE(written.find("give FORMAT with %Y"), std::string::npos) << written;
    }
}

TEST(CellNumber, ShowsTheDecimalMarkOnlyTheWholeFileCanConfirm) {
    using tessaryn::tool::MarkEvidence;
    const std::pair<const char*, MarkEvidence> cases[] = {
        {"1.469,25", MarkEvidence::Comma},      {"1,5", MarkEvidence::Comma},
        {"5.792.140.000", MarkEvidence::Comma}, {"1.5", MarkEvidence::Point},
        {"1,234.5", MarkEvidence::Point},       {"1.4700", MarkEvidence::Point},
        {"1.470", MarkEvidence::Either},        {"1,234", MarkEvidence::Either},
        {"1000", MarkEvidence::None},           {"XYZ", MarkEvidence::None},
    };
    for (const auto& [cell, evidence] : cases) {
        EXPECT_EQ(tessaryn::tool::EvidenceOf(cell), evidence) << cell;
    }
    using tessaryn::tool::DecimalMark;
    // The cell that left the mark open is settled by the mark passed in: with a decimal comma its
    // point groups thousands.
    EXPECT_EQ(tessaryn::tool::ReadCellNumber("1.470", DecimalMark::Comma).value, 1470.0f);
    EXPECT_EQ(tessaryn::tool::ReadCellNumber("5.792.140.000", DecimalMark::Comma).value,
              5792140000.0f);
    // The sign stands before the currency symbol, and neither keeps the cell from being read.
    // 1469.25 is exact in binary, so it can be compared with ==.
    EXPECT_EQ(tessaryn::tool::ReadCellNumber("-$1.469,25", DecimalMark::Comma).value, -1469.25f);
    // With a decimal comma a point has to be followed by a group of three digits, so this cell is
    // refused and not read as 1.5 or 15.
    EXPECT_EQ(tessaryn::tool::ReadCellNumber("1.5", DecimalMark::Comma).kind,
              tessaryn::tool::CellNumber::Kind::NotANumber);
}

}  // namespace
