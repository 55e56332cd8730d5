#include "csv/BarTimes.h"

#include <charconv>
#include <chrono>

#include <date/date.h>

#include "text/InputError.h"
#include "text/MessageText.h"

namespace tessaryn::tool {

namespace {

// The date forms tried, in order of preference: where two read every date of a file, the
// first wins, but for the day-first and month-first slash forms, which must agree.
constexpr const char* kDateForms[] = {"%Y-%m-%d",  "%Y%m%d",   "%d-%b-%y", "%d-%b-%Y",
                                      "%b %d, %Y", "%m/%d/%Y", "%d/%m/%Y", "%d.%m.%Y"};
constexpr std::string_view kMonthFirst = "%m/%d/%Y";
constexpr std::string_view kDayFirst = "%d/%m/%Y";
// What may follow a date: nothing, or a time of day (the Time column of a file with separate
// Date and Time columns is appended after a space).
constexpr const char* kTimeForms[] = {"",       " %H:%M:%S",  " %H:%M",      "T%H:%M:%S",
                                      "T%H:%M", "T%H:%M:%SZ", "T%H:%M:%S%z", "T%H:%M:%S%Ez"};
// Whole seconds since 1970, as a form of its own.
constexpr const char* kUnixSeconds = "unix seconds";

// The digits of text[at, at + count) as a number; false unless all are digits.
bool Digits(std::string_view text, size_t at, size_t count, unsigned& value) {
    value = 0;
    for (size_t k = at; k < at + count; ++k) {
        if (text[k] < '0' || text[k] > '9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(text[k] - '0');
    }
    return true;
}

// The common yyyy-mm-dd read without a stream: the date library's calendar says whether the day
// exists, as its parse would. False for text of any other shape, which goes to the parse.
bool ReadIsoDate(std::string_view text, int64_t& time) {
    unsigned y = 0;
    unsigned m = 0;
    unsigned d = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !Digits(text, 0, 4, y) ||
        !Digits(text, 5, 2, m) || !Digits(text, 8, 2, d) || y < 1000) {
        return false;
    }
    const date::year_month_day day{date::year(static_cast<int>(y)), date::month(m), date::day(d)};
    if (!day.ok()) {
        return false;
    }
    time = date::sys_seconds(date::sys_days(day)).time_since_epoch().count();
    return true;
}

bool HasTime(const std::string& format) {
    return format == kUnixSeconds || format.find("%H") != std::string::npos;
}

}  // namespace

BarTimes::BarTimes(const std::string& format) : given_(!format.empty()) {
    if (given_) {
        candidates_.push_back({format, HasTime(format), {}, {}, 0, 0, {}});
        return;
    }
    for (const char* date : kDateForms) {
        for (const char* time : kTimeForms) {
            const std::string form = std::string(date) + time;
            candidates_.push_back({form, HasTime(form), {}, {}, 0, 0, {}});
        }
    }
    candidates_.push_back({kUnixSeconds, true, {}, {}, 0, 0, {}});
}

bool BarTimes::Read(const Candidate& candidate, std::string_view text, int64_t& time) {
    if (candidate.format == kUnixSeconds) {
        const std::from_chars_result result =
            std::from_chars(text.data(), text.data() + text.size(), time);
        // Only the years 1000 to 9999, as for the other forms: a label has four digits of year.
        constexpr int64_t kFirst =
            date::sys_seconds(date::sys_days(date::year(1000) / 1 / 1)).time_since_epoch().count();
        constexpr int64_t kEnd =
            date::sys_seconds(date::sys_days(date::year(10000) / 1 / 1)).time_since_epoch().count();
        return !text.empty() && result.ec == std::errc() &&
               result.ptr == text.data() + text.size() && time >= kFirst && time < kEnd;
    }
    if (candidate.format == kDateForms[0] && ReadIsoDate(text, time)) {
        return true;
    }
    text_.assign(text);
    stream_.clear();
    stream_.str(text_);
    date::sys_seconds read;
    stream_ >> date::parse(candidate.format, read);
    if (stream_.fail() || stream_.peek() != std::istringstream::traits_type::eof()) {
        return false;
    }
    // %Y reads a two-digit year as the year 25; a found form must not take 01/02/25 for a date
    // two thousand years ago, so such dates need --date-format (with %y).
    if (!given_ && date::year_month_day(date::floor<date::days>(read)).year() < date::year(1000)) {
        return false;
    }
    time = read.time_since_epoch().count();
    return true;
}

void BarTimes::CheckOrder(Candidate& candidate, std::string_view text, size_t line) {
    const size_t count = candidate.times.size();
    if (count >= 2 && candidate.fault.empty()) {
        const int64_t before = candidate.times[count - 2];
        const int64_t now = candidate.times[count - 1];
        const int direction = now > before ? 1 : -1;
        if (now == before || (candidate.direction != 0 && direction != candidate.direction)) {
            const std::string here =
                "line " + std::to_string(line) + " (" + std::string(text) + ")";
            const std::string there = "line " + std::to_string(candidate.previousLine) + " (" +
                                      candidate.previousText + ")";
            candidate.fault = now == before
                                  ? here + " repeats the date of " + there
                                  : here + " is out of order after " + there + ": the rows run " +
                                        (candidate.direction > 0 ? "oldest" : "newest") +
                                        " first until then";
        }
        candidate.direction = direction;
    }
    candidate.previousText.assign(text);
    candidate.previousLine = line;
}

void BarTimes::Add(std::string_view text, size_t line) {
    size_t alive = 0;
    for (size_t k = 0; k < candidates_.size(); ++k) {
        int64_t time = 0;
        if (Read(candidates_[k], text, time)) {
            if (alive != k) {
                candidates_[alive] = std::move(candidates_[k]);
            }
            candidates_[alive].times.push_back(time);
            CheckOrder(candidates_[alive], text, line);
            ++alive;
        } else if (alive == 0 && k + 1 == candidates_.size()) {
            // No form reads this date: keep the candidates as they were and refuse it.
            if (given_) {
                throw InputError(QuotedField(text) + " does not match --date-format " +
                                 candidates_[0].format);
            }
            throw InputError(QuotedField(text) +
                             (firstText_.empty() ? " is not a date in a known form"
                                                 : " does not read in the form of the earlier "
                                                   "dates, " +
                                                       candidates_[0].format) +
                             "; give its form with --date-format, such as %d/%m/%Y");
        }
    }
    candidates_.resize(alive);
    if (firstText_.empty()) {
        firstText_.assign(text);
    }
}

BarTimes::Result BarTimes::Finish() {
    if (candidates_.empty() || candidates_[0].times.empty()) {
        return {{}, false, false};
    }
    const Candidate* monthFirst = nullptr;
    const Candidate* dayFirst = nullptr;
    for (const Candidate& candidate : candidates_) {
        if (candidate.format.compare(0, kMonthFirst.size(), kMonthFirst) == 0) {
            monthFirst = &candidate;
        } else if (candidate.format.compare(0, kDayFirst.size(), kDayFirst) == 0) {
            dayFirst = &candidate;
        }
    }
    if (monthFirst != nullptr && dayFirst != nullptr && monthFirst->times != dayFirst->times) {
        throw InputError("dates such as " + QuotedField(firstText_) +
                         " read both day first and month first, and no day above 12 tells "
                         "which; give --date-format %d/%m/%Y or --date-format %m/%d/%Y");
    }
    Candidate& chosen = candidates_[0];
    if (!chosen.fault.empty()) {
        throw InputError(chosen.fault);
    }
    return {std::move(chosen.times), chosen.withTime, chosen.direction < 0};
}

}  // namespace tessaryn::tool
