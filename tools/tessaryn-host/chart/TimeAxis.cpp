#include "chart/TimeAxis.h"

#include <date/date.h>

#include <chrono>
#include <cstdio>

#include "chart/AxisNumbers.h"

namespace tessaryn::tool {

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct Day {
    int year;
    int month;
    int day;
};

Day DayOf(int64_t time) {
    const date::sys_seconds seconds{std::chrono::seconds(time)};
    const date::year_month_day ymd(date::floor<date::days>(seconds));
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// A calendar period: the number that changes from one period to the next, and its label.
struct Period {
    long (*key)(const Day& day, int years);
    std::string (*label)(const Day& day);
    int years;
};

long YearKey(const Day& d, int years) {
    return d.year / years;
}

std::string Text(const char* format, int a, int b = 0, int c = 0) {
    char text[48];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

const Period kYears{YearKey, [](const Day& d) { return Text("%d", d.year); }, 1};
const Period kQuarters{[](const Day& d, int) { return d.year * 4L + (d.month - 1) / 3; },
                       [](const Day& d) { return Text("Q%d %d", (d.month - 1) / 3 + 1, d.year); },
                       0};
const Period kMonthsPeriod{
    [](const Day& d, int) { return d.year * 12L + d.month - 1; },
    [](const Day& d) { return std::string(kMonths[d.month - 1]) + " " + std::to_string(d.year); },
    0};
const Period kDays{[](const Day& d, int) { return (d.year * 13L + d.month) * 32 + d.day; },
                   [](const Day& d) { return Text("%04d-%02d-%02d", d.year, d.month, d.day); }, 0};

std::vector<TimeTick> Boundaries(const std::vector<Day>& days, const Period& period) {
    std::vector<TimeTick> ticks;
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

std::vector<TimeTick> TimeTicks(const std::vector<int64_t>& times, size_t barCount, size_t most) {
    if (times.size() == barCount && barCount > 1) {
        std::vector<Day> days;
        for (int64_t time : times) {
            days.push_back(DayOf(time));
        }
        std::vector<TimeTick> ticks = CalendarTicks(days, most);
        if (!ticks.empty()) {
            return ticks;
        }
    }
    return BarNumberTicks(barCount, most);
}

}  // namespace tessaryn::tool
