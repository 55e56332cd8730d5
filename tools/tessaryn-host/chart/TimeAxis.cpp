// Picks the time axis' marks from the bars' calendar times and writes their labels.
#include "chart/TimeAxis.h"

#include <date/date.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "chart/AxisNumbers.h"
#include "text/XmlText.h"

namespace tessaryn::tool {

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Sub-day periods, in seconds: each divides a day, so a new day is a new period of each.
constexpr int64_t kClockSteps[] = {1,    5,    15,    30,    60,    300,  900,
                                   1800, 3600, 10800, 21600, 43200, 86400};
constexpr double kMarkSpacing = 100;
// The width of a character of the axis' labels and the least room between two labels.
constexpr double kCharWidth = 6.5;
constexpr double kLabelGap = 12;
// A label nearer than this to either end of the axis is aligned with that end.
constexpr double kEndRoom = 30;

// A bar's time as the UTC calendar and clock.
struct Civil {
    int64_t year;
    int month;
    int day;
    int64_t second;
};

Civil CivilOf(int64_t time) {
    const date::sys_seconds seconds{std::chrono::seconds(time)};
    const date::sys_days day = date::floor<date::days>(seconds);
    const date::year_month_day ymd(day);
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())), (seconds - day).count()};
}

int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// A period: a number of seconds (below a day), of months, or of years; one is set.
struct Period {
    int64_t seconds;
    int64_t months;
    int64_t years;
};

// The number of the period a time lies in.
int64_t Key(const Period& period, int64_t time) {
    if (period.seconds != 0) {
        return FloorDiv(time, period.seconds);
    }
    const Civil civil = CivilOf(time);
    if (period.months != 0) {
        return FloorDiv(civil.year * 12 + civil.month - 1, period.months);
    }
    return FloorDiv(civil.year, period.years);
}

// The time at which period number `key` starts.
int64_t PeriodStart(const Period& period, int64_t key) {
    if (period.seconds != 0) {
        return key * period.seconds;
    }
    const int64_t months = period.months != 0 ? key * period.months : key * period.years * 12;
    const int64_t year = FloorDiv(months, 12);
    const date::sys_days day = date::year(static_cast<int>(year)) /
                               date::month(static_cast<unsigned>(months - year * 12 + 1)) /
                               date::day(1);
    return std::chrono::duration_cast<std::chrono::seconds>(day.time_since_epoch()).count();
}

// The largest unit that changes from one bar to the next: 3 year, 2 month, 1 day, 0 clock.
int Rank(const Civil& before, const Civil& at) {
    if (before.year != at.year) {
        return 3;
    }
    if (before.month != at.month) {
        return 2;
    }
    return before.day != at.day ? 1 : 0;
}

std::string Label(const Civil& civil, int rank, bool seconds, const std::string& mark) {
    char text[48];
    if (rank == 3) {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(civil.year));
    } else if (rank == 2) {
        std::snprintf(text, sizeof text, "%s", kMonths[civil.month - 1]);
    } else if (rank == 1) {
        std::snprintf(text, sizeof text, "%s %d", kMonths[civil.month - 1], civil.day);
    } else {
        const int hour = static_cast<int>(civil.second / 3600);
        const int minute = static_cast<int>(civil.second / 60 % 60);
        if (seconds) {
            std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute,
                          static_cast<int>(civil.second % 60));
        } else {
            std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
        }
        return text + mark;
    }
    return text;
}

struct Mark {
    size_t bar;
    int rank;
};

// The bars that begin a new period, or nothing when there are more than `most`. The bars run
// oldest first, so each next one is found by halving, without reading every bar.
bool Boundaries(const std::vector<int64_t>& times, const Period& period, size_t most,
                std::vector<Mark>& marks) {
    marks.clear();
    for (size_t bar = 0;;) {
        const int64_t next = PeriodStart(period, Key(period, times[bar]) + 1);
        const size_t at = static_cast<size_t>(
            std::lower_bound(times.begin() + static_cast<std::ptrdiff_t>(bar) + 1, times.end(),
                             next) -
            times.begin());
        if (at == times.size()) {
            return true;
        }
        if (marks.size() == most) {
            return false;
        }
        marks.push_back({at, Rank(CivilOf(times[at - 1]), CivilOf(times[at]))});
        bar = at;
    }
}

// The marks of the finest period that fits; empty when the bars span no boundary of any.
std::vector<Mark> Choose(const std::vector<int64_t>& times, size_t most, bool& seconds) {
    std::vector<Mark> marks;
    for (int64_t step : kClockSteps) {
        seconds = step < 60;
        if (Boundaries(times, {step, 0, 0}, most, marks)) {
            return marks;
        }
    }
    seconds = false;
    for (int64_t months : {1, 3}) {
        if (Boundaries(times, {0, months, 0}, most, marks)) {
            return marks;
        }
    }
    for (int64_t years = 1;; years *= 10) {
        for (int64_t factor : {1, 2, 5}) {
            if (Boundaries(times, {0, 0, years * factor}, most, marks)) {
                return marks;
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

LabelExtent TimeLabelExtent(double x, double width, double labelWidth) {
    if (x < kEndRoom) {
        return {x, x + labelWidth, LabelExtent::Anchor::Start};
    }
    if (x > width - kEndRoom) {
        return {x - labelWidth, x, LabelExtent::Anchor::End};
    }
    return {x - labelWidth / 2, x + labelWidth / 2, LabelExtent::Anchor::Middle};
}

std::vector<TimeTick> TimeTicks(const std::vector<int64_t>& times, size_t barCount, double width,
                                bool timesOfDay, const std::string& mark) {
    const size_t most = std::max<size_t>(1, static_cast<size_t>(width / kMarkSpacing));
    if (times.size() != barCount || barCount < 2) {
        return BarNumberTicks(barCount, most);
    }
    bool seconds = false;
    const std::vector<Mark> marks = Choose(times, most, seconds);
    // Within one period the first bar is named by its day, or by its clock.
    if (marks.empty()) {
        return {{0, Label(CivilOf(times[0]), timesOfDay ? 0 : 1, true, mark)}};
    }
    // Marks too close to the one before give way to it, or it to them when they show more.
    const double pixelsPerBar = width / static_cast<double>(barCount - 1);
    std::vector<TimeTick> ticks;
    std::vector<int> ranks;
    std::vector<LabelExtent> extents;
    for (const Mark& m : marks) {
        std::string label = Label(CivilOf(times[m.bar]), m.rank, seconds, mark);
        const LabelExtent at =
            TimeLabelExtent(static_cast<double>(m.bar) * pixelsPerBar, width,
                            static_cast<double>(CharacterCount(label)) * kCharWidth);
        const auto crowds = [&] {
            return !ticks.empty() && extents.back().right + kLabelGap > at.left;
        };
        while (crowds() && m.rank > ranks.back()) {
            ticks.pop_back();
            ranks.pop_back();
            extents.pop_back();
        }
        if (!crowds()) {
            ticks.push_back({m.bar, std::move(label)});
            ranks.push_back(m.rank);
            extents.push_back(at);
        }
    }
    return ticks;
}

}  // namespace tessaryn::tool
