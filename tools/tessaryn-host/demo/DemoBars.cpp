// The demo's synthetic bars, made here so that the data model needs no random generator.
#include "demo/DemoBars.h"

#include <cmath>
#include <cstdint>

#include <date/date.h>

#include "support/SplitMix64.h"

namespace tessaryn::tool {

namespace {

// Weekdays from Thursday 2 January 2025 on.
class WeekdayCalendar {
  public:
    int64_t Next() {
        const date::sys_days today = day_;
        do {
            day_ += date::days(1);
        } while (date::weekday(day_) == date::Saturday || date::weekday(day_) == date::Sunday);
        return date::sys_seconds(today).time_since_epoch().count();
    }

  private:
    date::sys_days day_ = date::year(2025) / date::January / 2;
};

// A price rounded to whole cents.
float Cents(double price) {
    return static_cast<float>(std::round(price * 100) / 100);
}

}  // namespace

BarData DemoBars(int count) {
    BarData bars;
    bars.source = "the demo bars";
    bars.barCount = count;
    bars.labelName = "Date";
    bars.labelKind = LabelKind::Date;
    for (const char* name : {"Open", "High", "Low", "Close", "Volume"}) {
        bars.columns.push_back({name, {}});
    }
    bars.closeColumn = 3;
    std::vector<float>& open = bars.columns[0].values;
    std::vector<float>& high = bars.columns[1].values;
    std::vector<float>& low = bars.columns[2].values;
    std::vector<float>& close = bars.columns[3].values;
    std::vector<float>& volume = bars.columns[4].values;

    support::SplitMix64 random(20250102);
    WeekdayCalendar calendar;
    double previous = 100.0;
    for (int bar = 0; bar < count; ++bar) {
        // A slow swing in the drift gives the averages and the spline something to follow.
        const double drift = bar % 120 < 70 ? 0.0015 : -0.002;
        const double o = previous * (1 + random.Uniform(-0.006, 0.006));
        const double c = o * (1 + drift + random.Uniform(-0.018, 0.018));
        bars.times.push_back(calendar.Next());
        open.push_back(Cents(o));
        close.push_back(Cents(c));
        high.push_back(Cents(std::max(o, c) * (1 + random.Uniform(0.0, 0.01))));
        low.push_back(Cents(std::min(o, c) * (1 - random.Uniform(0.0, 0.01))));
        volume.push_back(static_cast<float>(200000 + random.Below(300000)));
        previous = c;
    }
    return bars;
}

}  // namespace tessaryn::tool
