/*
 * Generates the same synthetic price bars on every run: a random walk from a fixed seed, dated on
 * successive weekdays. Each bar opens near the previous close, closes after a drift and a random
 * step, and then gets its high, low and volume. The random draws form one sequence, so adding,
 * removing or reordering a draw changes the bars that follow.
 */
#include "DemoBars.h"

#include <cmath>
#include <cstdio>

#include "support/SplitMix64.h"

namespace tool {

namespace {

// Weekday dates, starting on Thursday 2 January 2025.
class WeekdayCalendar {
  public:
    // Returns the current date, then moves on to the next weekday. After Friday 3 January it steps
    // over the 4th and 5th, so the next call gives Monday 2025-01-06.
    std::string Next() {
        // Large enough for three 32-bit integers at their widest, with the dashes and the
        // terminator.
        char text[40];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", year_, month_, day_);
        do {
            Advance();
        } while (weekday_ >= 5);
        return text;
    }

  private:
    void Advance() {
        static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (year_ % 4 == 0 && year_ % 100 != 0) || year_ % 400 == 0;
        const int length = kDays[month_ - 1] + (month_ == 2 && leap ? 1 : 0);
        weekday_ = (weekday_ + 1) % 7;
        if (++day_ > length) {
            day_ = 1;
            if (++month_ > 12) {
                month_ = 1;
                ++year_;
            }
        }
    }

    int year_ = 2025;
    int month_ = 1;
    int day_ = 2;
    // 0 is Monday.
    int weekday_ = 3;
};

// A price rounded to whole cents.
float Cents(double price) {
    return static_cast<float>(std::round(price * 100) / 100);
}

}  // namespace

BarData DemoBars() {
    BarData bars;
    bars.source = "the demo bars";
    bars.barCount = kDemoBarCount;
    bars.labels.push_back({"Date", {}});
    for (const char* name : {"Open", "High", "Low", "Close", "Volume"}) {
        bars.columns.push_back({name, {}});
    }
    // References into the columns' vectors: all five columns must be added before these are taken,
    // as a later push_back on columns could move them.
    std::vector<float>& open = bars.columns[0].values;
    std::vector<float>& high = bars.columns[1].values;
    std::vector<float>& low = bars.columns[2].values;
    std::vector<float>& close = bars.columns[3].values;
    std::vector<float>& volume = bars.columns[4].values;

    support::SplitMix64 random(20250102);
    WeekdayCalendar calendar;
    double previous = 100.0;
    for (int bar = 0; bar < kDemoBarCount; ++bar) {
        // A slow swing in the drift gives the averages and the spline something to follow.
        const double drift = bar % 120 < 70 ? 0.0015 : -0.002;
        const double o = previous * (1 + random.Uniform(-0.006, 0.006));
        const double c = o * (1 + drift + random.Uniform(-0.018, 0.018));
        bars.labels[0].values.push_back(calendar.Next());
        open.push_back(Cents(o));
        close.push_back(Cents(c));
        // High starts from the larger of open and close and low from the smaller, so both depend
        // on o and c being drawn first.
        high.push_back(Cents(std::max(o, c) * (1 + random.Uniform(0.0, 0.01))));
        low.push_back(Cents(std::min(o, c) * (1 - random.Uniform(0.0, 0.01))));
        volume.push_back(static_cast<float>(200000 + random.Below(300000)));
        // Carries the unrounded close forward, so rounding to cents does not build up along the
        // walk.
        previous = c;
    }
    return bars;
}

}  // namespace tool
