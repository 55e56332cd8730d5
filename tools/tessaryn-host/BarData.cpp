/*
 * Finds a bar table's columns by name and turns its bars into text labels. The close column is
 * looked up by its stored name on each request, so it follows changes to that name or to the
 * columns. A label is either the bar's number or its time, written in UTC.
 */
#include "BarData.h"

#include <chrono>
#include <cstdio>

#include <date/date.h>

#include "standin/Names.h"

namespace tool {

// The first match wins; the pointer goes into columns and lasts only until that vector
// reallocates.
const NumericColumn* BarData::Find(std::string_view name) const {
    for (const NumericColumn& column : columns) {
        if (standin::SameNameIgnoringCase(column.name, name)) {
            return &column;
        }
    }
    return nullptr;
}

const NumericColumn* BarData::Close() const {
    return Find(closeName);
}

std::string BarData::Label(int32_t bar) const {
    // Bar numbers return before times is read; the other kinds need an entry there for this bar.
    if (labelKind == LabelKind::BarNumber) {
        return std::to_string(bar);
    }
    const date::sys_seconds time{std::chrono::seconds(times[static_cast<size_t>(bar)])};
    // floor, not truncation, keeps times before 1970 right: -1 becomes 1969-12-31 23:59:59.
    const date::sys_days day = date::floor<date::days>(time);
    const date::year_month_day ymd(day);
    const date::hh_mm_ss<std::chrono::seconds> clock(time - day);
    char text[40];
    int length =
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                      static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    if (labelKind == LabelKind::DateTime) {
        length += std::snprintf(text + length, sizeof text - static_cast<size_t>(length),
                                " %02d:%02d:%02d", static_cast<int>(clock.hours().count()),
                                static_cast<int>(clock.minutes().count()),
                                static_cast<int>(clock.seconds().count()));
    }
    return std::string(text, static_cast<size_t>(length));
}

std::vector<std::string> BarData::Labels() const {
    std::vector<std::string> labels;
    for (int32_t bar = 0; bar < barCount; ++bar) {
        labels.push_back(Label(bar));
    }
    return labels;
}

}  // namespace tool
