// Reads each bar's time in its date form, places two-digit years and checks the order.
#include "csv/BarTimes.h"

#include <algorithm>
#include <chrono>

#include <date/date.h>

#include "csv/CsvReader.h"
#include "csv/SettingError.h"
#include "support/AsciiText.h"
#include "text/InputError.h"
#include "text/MessageText.h"

namespace tessaryn::tool {

namespace {

// Finds the form a date column is written in by reading each date with the forms still possible,
// and turns the dates into seconds and microseconds. The constructor fills the candidates, just
// one when a format is given; Add drops those that cannot read the next date, and Note keeps each
// survivor's times, direction and first order fault. When none is left, Refuse throws, with
// suggestions that ProvenForms tries out on a second BarTimes. Finish settles what is still
// ambiguous, places two-digit years and moves the times out, so it comes once, after the last Add.
bool IsTwoDigitYear(DayForm form) {
    return form == DayForm::DayMonthTwoDigitYear || form == DayForm::DayFirstDotsShort;
}

// A two-digit year form's name with four digits of year: %d-%b-%Y for %d-%b-%y.
std::string FourDigitYears(DayForm form) {
    std::string name(DayFormName(form));
    name.back() = 'Y';
    return name;
}

constexpr int64_t kMicroseconds = 1000000;

// `times` (in microseconds), read as 20yy, with each year moved into the hundred years from
// `first`; false when a day does not exist in its new year (29 February 2000 in 1900).
bool InCentury(const std::vector<int64_t>& times, int first, std::vector<int64_t>& moved) {
    moved.clear();
    for (int64_t time : times) {
        const date::sys_time<std::chrono::microseconds> instant{std::chrono::microseconds(time)};
        const date::sys_days day = date::floor<date::days>(instant);
        const date::year_month_day ymd(day);
        const int twoDigits = static_cast<int>(ymd.year()) - 2000;
        // The double remainder keeps the distance from `first` within 0 to 99 although the
        // difference is negative. With first 1969, 70 gives -1899, then -99, then 1, so 1970; 68
        // gives -1901, then -1, then 99, so 2068.
        const int year = first + ((twoDigits - first) % 100 + 100) % 100;
        const date::year_month_day placed{date::year(year), ymd.month(), ymd.day()};
        if (!placed.ok()) {
            return false;
        }
        moved.push_back((date::sys_days(placed) + (instant - day)).time_since_epoch().count());
    }
    return true;
}

// Whether the times run one way without a repeat.
bool InOrder(const std::vector<int64_t>& times) {
    // 0 until the first step sets the direction, so no times or a single one count as in order.
    int direction = 0;
    for (size_t k = 1; k < times.size(); ++k) {
        const int step = times[k] > times[k - 1] ? 1 : times[k] < times[k - 1] ? -1 : 0;
        if (step == 0 || (direction != 0 && step != direction)) {
            return false;
        }
        direction = step;
    }
    return true;
}

// The two-digit years' century that keeps the file in order: the hundred years from 1969 as
// strftime's %y reads them, else the nearest earlier start (price files look back), else a
// later one. False when none does.
bool PlaceTwoDigitYears(std::vector<int64_t>& times) {
    std::vector<int64_t> moved;
    // The order matters, as the first start that works wins. For 30 Dec 99 and 3 Jan 00, 1969
    // gives 1999 and 2000, which rise, and the search ends there.
    std::vector<int> starts{1969};
    for (int first = 1968; first >= 1900; --first) {
        starts.push_back(first);
    }
    for (int first = 1970; first <= 2000; ++first) {
        starts.push_back(first);
    }
    for (int first : starts) {
        if (InCentury(times, first, moved) && InOrder(moved)) {
            times = std::move(moved);
            return true;
        }
    }
    return false;
}

// Splits a trailing offset (Z, +01:00, +0100 or +01) off `text`; false when there is none.
bool SplitOffset(std::string_view& text, int64_t& seconds) {
    if (!text.empty() && support::AsciiLower(text.back()) == 'z') {
        text.remove_suffix(1);
        seconds = 0;
        return true;
    }
    // The last sign is the offset's, as a date such as 2024-01-15T10:00-05:00 has hyphens of its
    // own.
    const size_t sign = text.find_last_of("+-");
    if (sign == std::string_view::npos) {
        return false;
    }
    std::string_view digits = text.substr(sign + 1);
    unsigned hours = 0;
    unsigned minutes = 0;
    const auto two = [](std::string_view field, unsigned& value) {
        if (field.size() != 2 || field[0] < '0' || field[0] > '9' || field[1] < '0' ||
            field[1] > '9') {
            return false;
        }
        value = static_cast<unsigned>((field[0] - '0') * 10 + (field[1] - '0'));
        return true;
    };
    // Two, four or five characters must follow the sign, hours in two digits: +5, +530 and +5:30
    // are refused.
    const bool read = digits.size() == 2 ? two(digits, hours)
                      : digits.size() == 4
                          ? two(digits.substr(0, 2), hours) && two(digits.substr(2), minutes)
                      : digits.size() == 5 && digits[2] == ':'
                          ? two(digits.substr(0, 2), hours) && two(digits.substr(3), minutes)
                          : false;
    // 18:00 still passes and 18:01 does not. A refusal leaves both `text` and `seconds` untouched.
    if (!read || minutes > 59 || hours * 60 + minutes > 18 * 60) {
        return false;
    }
    // -05:30 gives -(5 * 3600 + 30 * 60) = -19800.
    seconds = (text[sign] == '-' ? -1 : 1) * (static_cast<int64_t>(hours) * 3600 + minutes * 60);
    text = text.substr(0, sign);
    return true;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

// An empty format leaves the form to be found from the dates. Any other leaves exactly one
// candidate, so the first date it cannot read is refused. A given format is tried in turn as the
// spreadsheet serial, as a form that DirectForm knows, and as a pattern for ReadFormatted.
BarTimes::BarTimes(const std::string& format, DateNaming naming)
    : naming_(naming), format_(format) {
    if (format.empty()) {
        for (int k = 0; k < kDayFormCount; ++k) {
            const DayForm form = static_cast<DayForm>(k);
            const bool year = form == DayForm::Year || form == DayForm::FloatYear;
            // Serials are read only when the format asks for them, and the bare year forms only in
            // a column named as years, since a plain number could pass for either.
            if (form != DayForm::ExcelSerial && (!year || naming == DateNaming::Year)) {
                candidates_.emplace_back(form);
            }
        }
        return;
    }
    if (format == kExcelFormat) {
        candidates_.emplace_back(DayForm::ExcelSerial);
        return;
    }
    if (const std::optional<GivenForm> given = DirectForm(format)) {
        candidates_.emplace_back(given->day);
        candidates_.back().clock = given->clock;
        return;
    }
    // An offset is split off the text and read on its own, and the rest goes to the format.
    formatBeforeOffset_ = format;
    for (std::string_view offset : {"%Ez", "%z"}) {
        if (EndsWith(formatBeforeOffset_, offset)) {
            formatBeforeOffset_.resize(formatBeforeOffset_.size() - offset.size());
            offsetGiven_ = true;
            break;
        }
    }
    const std::string fault = FormatFault(formatBeforeOffset_);
    if (!fault.empty()) {
        throw SettingError(CsvSetting::DateFormat, format, fault);
    }
    // Iso only fills the field here: `formatted` sends the reading to ReadFormat, and Finish tests
    // it before it looks at the form.
    candidates_.emplace_back(DayForm::Iso);
    candidates_.back().formatted = true;
}

bool BarTimes::ReadFormat(std::string_view text, DateValue& value) {
    int64_t offset = 0;
    if (offsetGiven_ && !SplitOffset(text, offset)) {
        return false;
    }
    const DateRead read = ReadFormatted(text, formatBeforeOffset_, value);
    noSuchDay_ = read == DateRead::NoSuchDay;
    // Kept from before the offset is applied, because the hint on %y below judges the year as
    // written: 24 taken by %Y as the year 24 lies before kFirstInstant.
    const int64_t clock = value.seconds;
    // Local time less its offset is UTC: 10:00+01:00 becomes 09:00.
    value.seconds -= offset;
    // The colon marks that an offset was there; Note tests it only against zero.
    value.clock.offset = offsetGiven_ ? ':' : '\0';
    if (read == DateRead::OutOfRange ||
        (read == DateRead::Read &&
         (value.seconds < kFirstInstant || value.seconds >= kEndInstant))) {
        throw SettingError(QuotedField(text) + " reads with " +
                           SettingText(CsvSetting::DateFormat, format_) +
                           " as a time outside the years 1000 to 9999" +
                           (format_.find("%Y") != std::string::npos && clock < kFirstInstant
                                ? "; %y reads a two-digit year"
                                : ""));
    }
    return read == DateRead::Read;
}

// A given form sets `clock`, and then the time of day must have that shape too; a guessed form has
// none and takes any. The two flags gather over the candidates tried for one date, so that Refuse
// learns of a day that any of them found impossible or out of range.
bool BarTimes::Read(const Candidate& candidate, std::string_view text, DateValue& value) {
    if (candidate.formatted) {
        return ReadFormat(text, value);
    }
    const DateRead read = ReadDate(text, candidate.form, value);
    outOfRange_ = outOfRange_ || read == DateRead::OutOfRange;
    noSuchDay_ = noSuchDay_ || read == DateRead::NoSuchDay;
    // A given format's offset may be written in any of the offset forms, Z among them.
    const auto fits = [&](const ClockShape& given) {
        return given.fields == value.clock.fields && given.separator == value.clock.separator &&
               (given.offset != 0) == (value.clock.offset != 0);
    };
    return read == DateRead::Read && (!candidate.clock || fits(*candidate.clock));
}

std::string BarTimes::WrittenForm(const Candidate& candidate) {
    if (candidate.form == DayForm::TimeOfDay) {
        return ClockFormName(candidate.firstClock);
    }
    return std::string(DayFormName(candidate.form)) + ClockFormName(candidate.firstClock);
}

// Add calls this before it stores the date as previousText_ and previousLine_, so those still
// describe the row before.
void BarTimes::Note(Candidate& candidate, const DateValue& value, std::string_view text,
                    size_t line) {
    // Whole seconds and microseconds go into one number, so that order and repeats are judged to
    // the microsecond; Finish splits them again.
    candidate.times.push_back(value.seconds * kMicroseconds + value.microseconds);
    if (candidate.times.size() == 1) {
        candidate.firstClock = value.clock;
    }
    candidate.anyTime = candidate.anyTime || value.clock.fields != 0;
    candidate.fraction = std::max(candidate.fraction, value.clock.fraction);
    // The first date with an offset and the first without are kept, so that Finish can name both
    // lines when a column mixes them.
    if (value.clock.offset != 0 && candidate.offsetText.empty()) {
        candidate.offsetText.assign(text);
        candidate.offsetLine = line;
    } else if (value.clock.offset == 0 && candidate.localText.empty()) {
        candidate.localText.assign(text);
        candidate.localLine = line;
    }
    const size_t count = candidate.times.size();
    // Only the first fault is kept, and it is not thrown here: a later date may drop this
    // candidate, and two-digit years read as 20yy may fall in order once placed.
    if (count >= 2 && candidate.fault.Empty()) {
        const int64_t before = candidate.times[count - 2];
        const int64_t now = candidate.times[count - 1];
        const int direction = now > before ? 1 : -1;
        if (now == before || (candidate.direction != 0 && direction != candidate.direction)) {
            candidate.backLine = now == before ? 0 : line;
            const std::string here =
                "line " + std::to_string(line) + " (" + std::string(text) + ")";
            const std::string there = "line " + std::to_string(previousLine_) + " (" +
                                      std::string(previousText_.data(), previousSize_) +
                                      (previousSize_ == previousText_.size() ? "...)" : ")");
            candidate.fault =
                now == before
                    ? here + " repeats the date of " + there +
                          "; a file of several series keeps one with " +
                          SettingText(CsvSetting::Where, "COLUMN=VALUE")
                    : SettingText(here + " is out of order after " + there + ": the rows run " +
                                  (candidate.direction > 0 ? "oldest" : "newest") +
                                  " first until then");
        }
        candidate.direction = direction;
    }
}

// Replays the remembered dates and then `text` through a fresh BarTimes for each guessed form, so
// a form is suggested only if it reads them all and passes the checks of Finish. Refuse relies on
// the order of the result, where the plain guess comes before its swapped twin.
std::vector<std::string> BarTimes::ProvenForms(std::string_view text) const {
    std::vector<std::string> proven;
    std::vector<int64_t> provenTimes;
    // Trials have this off. Otherwise a trial that refuses a date would come back here through
    // Refuse and start trials of its own.
    if (!offersForms_) {
        return proven;
    }
    const std::string guess = GuessFormat(text);
    std::vector<std::string> forms{guess, SwappedDayMonth(guess)};
    // Serials of five digits are the days of 1927 to 2173, where a spreadsheet's prices lie; a
    // column named as dates that holds them is taken for one of those only when asked.
    const auto serial = [](std::string_view date) {
        const size_t point = date.find('.');
        return std::min(point, date.size()) == 5 &&
               std::all_of(date.begin(), date.begin() + 5, support::IsAsciiDigit);
    };
    if (naming_ == DateNaming::Date && format_ != kExcelFormat && serial(text) &&
        std::all_of(earlier_.begin(), earlier_.end(), serial)) {
        forms.emplace_back(kExcelFormat);
    }
    for (const std::string& form : forms) {
        if (form.empty()) {
            continue;
        }
        try {
            BarTimes trial(form, naming_);
            trial.offersForms_ = false;
            for (size_t k = 0; k < earlier_.size(); ++k) {
                trial.Add(earlier_[k], k + 1);
            }
            trial.Add(text, earlier_.size() + 1);
            const std::vector<int64_t> times = trial.Finish().times;
            if (!proven.empty() && times == provenTimes) {
                // Every date read alike both ways: the day is told, and the guess stands.
                continue;
            }
            proven.push_back(form);
            provenTimes = times;
        } catch (const InputError&) {
        }
    }
    return proven;
}

// Throws on each path, which Add relies on: if this returned, Add would erase every candidate. A
// date out of range or absent from the calendar is told as such, and forms are guessed only for
// one that did not read.
void BarTimes::Refuse(std::string_view text) {
    if (outOfRange_) {
        throw InputError(QuotedField(text) +
                         " lies outside the years 1000 to 9999 (in UTC, after its offset, or as "
                         "written), where the bars' times must lie");
    }
    if (noSuchDay_) {
        throw InputError(QuotedField(text) + " is a date that does not exist" +
                         (format_ == kExcelFormat
                              ? " (serial 60 is 29 February 1900, which spreadsheets count though "
                                "1900 had none)"
                              : ""));
    }
    const std::vector<std::string> proven = ProvenForms(text);
    const std::string forms =
        proven.empty()       ? ""
        : proven.size() == 1 ? proven[0]
                             : proven[0] + " or " + proven[1] + ", as no day above 12 tells which";
    if (!format_.empty()) {
        throw SettingError(
            QuotedField(text) + " does not match " + SettingText(CsvSetting::DateFormat, format_) +
            (!proven.empty() && proven[0] != format_ ? "; its form looks like " + forms : ""));
    }
    const std::string form(DayFormName(candidates_[0].form));
    throw SettingError(
        QuotedField(text) +
        (firstText_.empty() ? " is not a date in a known form"
                            : " does not read in the form of the earlier dates, " + form) +
        "; give its form with " + SettingText(CsvSetting::DateFormat, "") +
        (proven.empty()
             ? SettingText(" (none guessed from it reads the column's dates), or ") +
                   SettingText(CsvSetting::DateColumn, kNoDateColumn) + " to number the bars"
             : SettingText(", such as " + forms)));
}

// Narrows the candidates to those that read this date too, closing the gaps in place and keeping
// their order. 03/04/2024 reads both day first and month first; a later 25/04/2024 drops month
// first, and its times go with it.
void BarTimes::Add(std::string_view text, size_t line) {
    size_t alive = 0;
    outOfRange_ = false;
    noSuchDay_ = false;
    for (size_t k = 0; k < candidates_.size(); ++k) {
        DateValue value;
        if (Read(candidates_[k], text, value)) {
            // Moving a candidate onto itself could empty its vectors.
            if (alive != k) {
                candidates_[alive] = std::move(candidates_[k]);
            }
            Note(candidates_[alive], value, text, line);
            ++alive;
        } else if (alive == 0 && k + 1 == candidates_.size()) {
            // No form reads this date: keep the candidates as they were and refuse it.
            Refuse(text);
        }
    }
    candidates_.erase(candidates_.begin() + static_cast<std::ptrdiff_t>(alive), candidates_.end());
    if (firstText_.empty()) {
        firstText_.assign(text);
    }
    // Only the first kProofDates dates are kept, which bounds both the memory and the cost of each
    // trial.
    if (offersForms_ && earlier_.size() < kProofDates) {
        earlier_.emplace_back(text);
    }
    previousSize_ = std::min(text.size(), previousText_.size());
    std::copy_n(text.data(), previousSize_, previousText_.data());
    previousLine_ = line;
}

// The order of the checks matters: day first or month first is settled before a candidate is
// chosen, and two-digit years are placed before an order fault is thrown, since placing them can
// clear it.
BarTimes::Result BarTimes::Finish() {
    if (candidates_.empty() || candidates_[0].times.empty()) {
        return {{}, {}, 0, LabelKind::Date, false};
    }
    const Candidate* monthFirst = nullptr;
    const Candidate* dayFirst = nullptr;
    for (const Candidate& candidate : candidates_) {
        if (candidate.formatted) {
            continue;
        }
        if (candidate.form == DayForm::MonthFirst) {
            monthFirst = &candidate;
        } else if (candidate.form == DayForm::DayFirst) {
            dayFirst = &candidate;
        }
    }
    // Equal times, as for 05/05/2024 alone, make the choice indifferent, so only a difference is
    // refused.
    if (monthFirst != nullptr && dayFirst != nullptr && monthFirst->times != dayFirst->times) {
        throw SettingError("dates such as " + QuotedField(firstText_) +
                           " read both day first and month first, and no day above 12 tells "
                           "which; give " +
                           SettingText(CsvSetting::DateFormat, WrittenForm(*dayFirst)) + " or " +
                           SettingText(CsvSetting::DateFormat, WrittenForm(*monthFirst)));
    }
    // Among candidates still left, the order in which the constructor added them decides, as Add
    // keeps it.
    Candidate& chosen = candidates_[0];
    if (!chosen.offsetText.empty() && !chosen.localText.empty()) {
        throw InputError("line " + std::to_string(chosen.offsetLine) + " (" + chosen.offsetText +
                         ") gives its offset from UTC, but line " +
                         std::to_string(chosen.localLine) + " (" + chosen.localText +
                         ") gives none, so their order is unknown; write every time with its "
                         "offset, or none");
    }
    if (!chosen.formatted && IsTwoDigitYear(chosen.form)) {
        if (!PlaceTwoDigitYears(chosen.times)) {
            throw SettingError(chosen.fault +
                               "; the two-digit years run in order in no century either: write "
                               "the years with four digits and give " +
                               SettingText(CsvSetting::DateFormat, "") + " with %Y, such as " +
                               FourDigitYears(chosen.form));
        }
        chosen.fault = {};
        // PlaceTwoDigitYears proved a single direction, so the first step tells it. The one from
        // Note may be wrong: 30 Dec 99 and 3 Jan 00 fell from 2099 to 2000, but rise as 1999 and
        // 2000.
        chosen.direction = chosen.times.size() > 1 && chosen.times[1] < chosen.times[0] ? -1 : 1;
    }
    if (!chosen.formatted && chosen.form == DayForm::TimeOfDay &&
        (!chosen.fault.Empty() || chosen.direction < 0)) {
        // Times that go back would need days the file does not give.
        throw SettingError(
            (chosen.fault.Empty() ? SettingText("the times run newest first") : chosen.fault) +
            "; times without a date, such as " + QuotedField(firstText_) +
            ", are read as the times of one day only when they run oldest first; "
            "a column of the days just before them, named as dates, gives each "
            "its day");
    }
    if (!chosen.fault.Empty()) {
        throw SettingError(chosen.fault);
    }
    LabelKind kind = chosen.anyTime ? LabelKind::DateTime : LabelKind::Date;
    // The first branch that matches wins: a time of day comes before an offset, and an offset
    // before month, quarter and year. A formatted candidate can only be a date, a date with time
    // or a UTC time.
    if (!chosen.formatted && chosen.form == DayForm::TimeOfDay) {
        kind = LabelKind::TimeOfDay;
    } else if (!chosen.offsetText.empty()) {
        kind = LabelKind::DateTimeUtc;
    } else if (!chosen.formatted &&
               (chosen.form == DayForm::YearMonth || chosen.form == DayForm::YearMonthSlash)) {
        kind = LabelKind::Month;
    } else if (!chosen.formatted &&
               (chosen.form == DayForm::YearQuarter || chosen.form == DayForm::YearDashQuarter)) {
        kind = LabelKind::Quarter;
    } else if (!chosen.formatted &&
               (chosen.form == DayForm::Year || chosen.form == DayForm::FloatYear)) {
        kind = LabelKind::Year;
    }
    // The last field tells that the rows run newest first; the times themselves stay in the file's
    // order.
    Result result{{}, {}, 0, kind, chosen.direction < 0};
    // The column's longest fraction sets the digits for all its times: 1 to 3 give 3, more give 6.
    result.fractionDigits = chosen.fraction == 0 ? 0 : chosen.fraction <= 3 ? 3 : 6;
    if (result.fractionDigits != 0) {
        result.microseconds.reserve(chosen.times.size());
    }
    // In place, so that a file of a million bars holds one vector of its times, not two.
    for (int64_t& time : chosen.times) {
        // Rounds down before 1970 as well, so that the microseconds are never negative: -1 gives
        // the remainder 999999 and the second -1.
        const int64_t remainder = (time % kMicroseconds + kMicroseconds) % kMicroseconds;
        time = (time - remainder) / kMicroseconds;
        if (result.fractionDigits != 0) {
            result.microseconds.push_back(static_cast<uint32_t>(remainder));
        }
    }
    result.times = std::move(chosen.times);
    return result;
}

}  // namespace tessaryn::tool
