/*
 * Chooses the marks of a time axis, from calendar dates if possible and from bar numbers
 * otherwise. TimeTicks has LeadingDates parse the labels; CalendarTicks then asks Boundaries for
 * the bars where a period's key changes, moving from days to longer periods until few enough marks
 * remain. When the dates yield no mark, as when the bars all share one day, bar numbers are used
 * as well.
 */
#include "TimeAxis.h"

#include <date/date.h>

#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

#include "AxisNumbers.h"

namespace tool {

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct Day {
    int year;
    int month;
    int day;
};

// The whole of text as a decimal number, or -1.
int Digits(std::string_view text) {
    int value = -1;
    const std::from_chars_result result =
        std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() ? value : -1;
}

// The date at the start of each label, YYYY-MM-DD; nothing when any label has none.
std::optional<std::vector<Day>> LeadingDates(const std::vector<std::string>& labels) {
    std::vector<Day> days;
    for (const std::string& label : labels) {
        const std::string_view text(label);
        // The size is tested first, so that the positions read after it exist.
        if (text.size() < 10 || text[4] != '-' || text[7] != '-' ||
            (text.size() > 10 && text[10] != ' ' && text[10] != 'T')) {
            return std::nullopt;
        }
        const Day day{Digits(text.substr(0, 4)), Digits(text.substr(5, 2)),
                      Digits(text.substr(8, 2))};
        const date::year_month_day ymd{date::year(day.year),
                                       date::month(static_cast<unsigned>(day.month)),
                                       date::day(static_cast<unsigned>(day.day))};
        // Digits gives -1 for a failed parse, and from_chars itself accepts a minus sign, so
        // negatives are refused here; ok() rejects dates such as 2025-02-30.
        if (day.year < 0 || day.month < 0 || day.day < 0 || !ymd.ok()) {
            return std::nullopt;
        }
        days.push_back(day);
    }
    return days;
}

// A calendar period: the number that changes from one period to the next, and its label.
struct Period {
    long (*key)(const Day& day, int years);
    std::string (*label)(const Day& day);
    // Length of the period in years; only YearKey reads it, so the other periods hold 0.
    int years;
};

long YearKey(const Day& d, int years) {
    // With years = 5, 2024 gives 404 and 2025 gives 405, so a mark falls on the first bar of 2025.
    return d.year / years;
}

std::string Text(const char* format, int a, int b = 0, int c = 0) {
    char text[48];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

const Period kYears{YearKey, [](const Day& d) { return Text("%d", d.year); }, 1};
// May 2025 has key 2025 * 4 + 1 = 8101 and label Q2 2025.
const Period kQuarters{[](const Day& d, int) { return d.year * 4L + (d.month - 1) / 3; },
                       [](const Day& d) { return Text("Q%d %d", (d.month - 1) / 3 + 1, d.year); },
                       0};
const Period kMonthsPeriod{
    [](const Day& d, int) { return d.year * 12L + d.month - 1; },
    [](const Day& d) { return std::string(kMonths[d.month - 1]) + " " + std::to_string(d.year); },
    0};
// 13 and 32 exceed the largest month and day, so two different dates cannot share a key.
const Period kDays{[](const Day& d, int) { return (d.year * 13L + d.month) * 32 + d.day; },
                   [](const Day& d) { return Text("%04d-%02d-%02d", d.year, d.month, d.day); }, 0};

std::vector<TimeTick> Boundaries(const std::vector<Day>& days, const Period& period) {
    std::vector<TimeTick> ticks;
    // Bar 0 has no predecessor to differ from and gets no mark.
    for (size_t bar = 1; bar < days.size(); ++bar) {
        if (period.key(days[bar], period.years) != period.key(days[bar - 1], period.years)) {
            ticks.push_back({bar, period.label(days[bar])});
        }
    }
    return ticks;
}

std::vector<TimeTick> CalendarTicks(const std::vector<Day>& days, size_t most) {
    for (const Period* period : {&kDays, &kMonthsPeriod, &kQuarters}) {
        std::vector<TimeTick> ticks = Boundaries(days, *period);
        if (ticks.size() <= most) {
            return ticks;
        }
    }
    // Tries 1, 2, 5, 10, 20, 50 and so on. It ends even when most is 0, since at 10000 years every
    // four-digit year has key 0.
    for (int years = 1;; years *= 10) {
        for (int factor : {1, 2, 5}) {
            Period period = kYears;
            period.years = years * factor;
            std::vector<TimeTick> ticks = Boundaries(days, period);
            if (ticks.size() <= most) {
                return ticks;
            }
        }
    }
}

// Round bar numbers; every bar when there are few.
std::vector<TimeTick> BarNumberTicks(size_t barCount, size_t most) {
    const double last = static_cast<double>(barCount > 1 ? barCount - 1 : 1);
    AxisTicks round = RoundTicks(0, last, static_cast<int>(most));
    // A step under 1 would put marks between bars, so each bar number is used instead.
    if (round.step < 1) {
        round = {1, {}};
        for (size_t bar = 0; bar < barCount; ++bar) {
            round.values.push_back(static_cast<double>(bar));
        }
    }
    const std::vector<std::string> labels = AxisLabels(round.values, round.step);
    std::vector<TimeTick> ticks;
    for (size_t k = 0; k < round.values.size(); ++k) {
        ticks.push_back({static_cast<size_t>(round.values[k]), labels[k]});
    }
    return ticks;
}

}  // namespace

std::vector<TimeTick> TimeTicks(const std::vector<std::string>& barLabels, size_t barCount,
                                size_t most) {
    // Boundaries returns positions in the label list, which are bar numbers only when there is one
    // label per bar.
    if (barLabels.size() == barCount && barCount > 1) {
        if (const std::optional<std::vector<Day>> days = LeadingDates(barLabels)) {
            std::vector<TimeTick> ticks = CalendarTicks(*days, most);
            if (!ticks.empty()) {
                return ticks;
            }
        }
    }
    return BarNumberTicks(barCount, most);
}

}  // namespace tool
