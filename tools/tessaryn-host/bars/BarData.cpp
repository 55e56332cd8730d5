#include "bars/BarData.h"

#include <chrono>

#include <date/date.h>

#include "standin/Names.h"

namespace tessaryn::tool {

const NumericColumn* BarData::Find(std::string_view name) const {
    for (const NumericColumn& column : columns) {
        if (standin::SameNameIgnoringCase(column.name, name)) {
            return &column;
        }
    }
    return nullptr;
}

const NumericColumn* BarData::Close() const {
    return closeColumn ? &columns[*closeColumn] : nullptr;
}

namespace {

// Appends `value` in `width` digits, with leading zeros.
void AppendDigits(std::string& text, unsigned value, int width) {
    char digits[10];
    for (int k = width - 1; k >= 0; --k) {
        digits[k] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    text.append(digits, static_cast<size_t>(width));
}

}  // namespace

void BarData::AppendLabel(std::string& text, int32_t bar) const {
    if (labelKind == LabelKind::BarNumber) {
        text += std::to_string(bar);
        return;
    }
    // The readers keep times within the years 1000 to 9999, four digits of year.
    const date::sys_seconds time{std::chrono::seconds(times[static_cast<size_t>(bar)])};
    const date::sys_days day = date::floor<date::days>(time);
    const date::year_month_day ymd(day);
    AppendDigits(text, static_cast<unsigned>(static_cast<int>(ymd.year())), 4);
    const unsigned month = static_cast<unsigned>(ymd.month());
    switch (labelKind) {
        case LabelKind::Year:
            return;
        case LabelKind::Quarter:
            text += 'Q';
            AppendDigits(text, (month + 2) / 3, 1);
            return;
        default:
            break;
    }
    text += '-';
    AppendDigits(text, month, 2);
    if (labelKind == LabelKind::Month) {
        return;
    }
    text += '-';
    AppendDigits(text, static_cast<unsigned>(ymd.day()), 2);
    if (labelKind == LabelKind::DateTime || labelKind == LabelKind::DateTimeUtc) {
        const date::hh_mm_ss<std::chrono::seconds> clock(time - day);
        text += ' ';
        AppendDigits(text, static_cast<unsigned>(clock.hours().count()), 2);
        text += ':';
        AppendDigits(text, static_cast<unsigned>(clock.minutes().count()), 2);
        text += ':';
        AppendDigits(text, static_cast<unsigned>(clock.seconds().count()), 2);
        if (labelKind == LabelKind::DateTimeUtc) {
            text += 'Z';
        }
    }
}

std::string BarData::Label(int32_t bar) const {
    std::string label;
    AppendLabel(label, bar);
    return label;
}

std::vector<std::string> BarData::Labels() const {
    std::vector<std::string> labels;
    for (int32_t bar = 0; bar < barCount; ++bar) {
        labels.push_back(Label(bar));
    }
    return labels;
}

}  // namespace tessaryn::tool
