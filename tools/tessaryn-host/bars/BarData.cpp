// Finds the bars' columns and writes each bar's label from its time.
#include "bars/BarData.h"

#include <chrono>

#include <date/date.h>

#include "support/AsciiText.h"

namespace tessaryn::tool {

const NumericColumn* BarData::Find(std::string_view name) const {
    // The search runs in column order, so of two columns whose names differ only in case, the
    // first is found.
    for (const NumericColumn& column : columns) {
        // As the host matches names (standin::SameNameIgnoringCase), without linking it.
        if (support::EqualIgnoringAsciiCase(column.name, name)) {
            return &column;
        }
    }
    return nullptr;
}

const NumericColumn* BarData::Close() const {
    return closeColumn ? &columns[*closeColumn] : nullptr;
}

namespace {

// Writes `value` in `width` digits, with leading zeros, at `at`; returns the end.
char* PutDigits(char* at, unsigned value, int width) {
    // Digits are filled from the right, so a value too long for the width loses its leading
    // digits: 123 in width 2 gives 23.
    for (int k = width - 1; k >= 0; --k) {
        at[k] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return at + width;
}

}  // namespace

void LabelWriter::Append(std::string& text, int32_t bar) {
    // This case returns before any time is read, because times is empty for bars labelled by
    // number.
    if (bars_.labelKind == LabelKind::BarNumber) {
        text += std::to_string(bar);
        return;
    }
    const LabelKind kind = bars_.labelKind;
    const date::sys_seconds time{std::chrono::seconds(bars_.times[static_cast<size_t>(bar)])};
    // Flooring, unlike truncation, keeps the clock part from going negative before 1970: second -1
    // falls on day -1 at 23:59:59.
    const date::sys_days day = date::floor<date::days>(time);
    // The initial day_ matches no real day, so the first call fills dayText_; later calls rebuild
    // it only when the day changes.
    if (day.time_since_epoch().count() != day_) {
        // The readers keep times within the years 1000 to 9999, four digits of year.
        day_ = day.time_since_epoch().count();
        const date::year_month_day ymd(day);
        const unsigned month = static_cast<unsigned>(ymd.month());
        char* end =
            PutDigits(dayText_.data(), static_cast<unsigned>(static_cast<int>(ymd.year())), 4);
        if (kind == LabelKind::Quarter) {
            *end++ = 'Q';
            // Months 1 to 3 give quarter 1, and month 12 gives 14 / 3 = 4.
            end = PutDigits(end, (month + 2) / 3, 1);
        } else if (kind != LabelKind::Year) {
            *end++ = '-';
            end = PutDigits(end, month, 2);
        }
        if (kind != LabelKind::Year && kind != LabelKind::Quarter && kind != LabelKind::Month) {
            *end++ = '-';
            end = PutDigits(end, static_cast<unsigned>(ymd.day()), 2);
        }
        daySize_ = static_cast<size_t>(end - dayText_.data());
    }
    if (kind != LabelKind::DateTime && kind != LabelKind::DateTimeUtc &&
        kind != LabelKind::TimeOfDay) {
        text.append(dayText_.data(), daySize_);
        return;
    }
    // The longest clock, a space, 09:30:00, a point, six digits and Z, takes 17 characters.
    char clock[20];
    const auto seconds = static_cast<unsigned>((time - day).count());
    char* end = clock;
    if (kind != LabelKind::TimeOfDay) {
        *end++ = ' ';
    }
    end = PutDigits(end, seconds / 3600, 2);
    *end++ = ':';
    end = PutDigits(end, seconds / 60 % 60, 2);
    *end++ = ':';
    end = PutDigits(end, seconds % 60, 2);
    if (bars_.fractionDigits != 0) {
        *end++ = '.';
        unsigned fraction = bars_.microseconds[static_cast<size_t>(bar)];
        // Dropping digits truncates rather than rounds: 123987 microseconds at three digits become
        // 123, so a fraction can't carry into the second already written.
        for (int k = bars_.fractionDigits; k < 6; ++k) {
            fraction /= 10;
        }
        end = PutDigits(end, fraction, bars_.fractionDigits);
    }
    if (kind == LabelKind::DateTimeUtc) {
        *end++ = 'Z';
    }
    if (kind != LabelKind::TimeOfDay) {
        text.append(dayText_.data(), daySize_);
    }
    text.append(clock, static_cast<size_t>(end - clock));
}

void BarData::AppendLabel(std::string& text, int32_t bar) const {
    // The temporary writer starts without a kept day, so each call formats the date anew.
    LabelWriter(*this).Append(text, bar);
}

std::string BarData::Label(int32_t bar) const {
    std::string label;
    AppendLabel(label, bar);
    return label;
}

std::vector<std::string> BarData::Labels() const {
    std::vector<std::string> labels;
    // One writer serves the whole loop, so bars of the same day reuse its date text.
    LabelWriter writer(*this);
    for (int32_t bar = 0; bar < barCount; ++bar) {
        writer.Append(labels.emplace_back(), bar);
    }
    return labels;
}

}  // namespace tessaryn::tool
