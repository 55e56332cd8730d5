// The header row of a price file: its names, refused when blank (but for an index's in the
// first column) or repeated or when the line holds only numbers and dates, or made up for a
// file without one; the columns that may date the bars, the filters' columns, and where each
// field goes.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "csv/CellNumber.h"
#include "csv/CsvLayout.h"
#include "csv/DateForms.h"
#include "csv/SettingError.h"
#include "standin/Names.h"
#include "support/AsciiText.h"
#include "text/InputError.h"
#include "text/MessageText.h"

namespace tessaryn::tool::reading {

std::string PlainName(std::string_view name) {
    std::string plain;
    for (char c : name) {
        if (c != ' ' && c != '_' && c != '-' && c != '.') {
            plain += support::AsciiLower(c);
        }
    }
    return plain;
}

namespace {

bool IsDateName(std::string_view name) {
    for (const char* label : {"date", "time", "datetime", "timestamp"}) {
        if (standin::SameNameIgnoringCase(name, label)) {
            return true;
        }
    }
    return false;
}

// Names that often head a date column but as often head something else (a year beside a
// quarter, a month's number, the English "data"): such a column dates the bars only if its
// values say so. Among them the date's name in the languages price files come in: German and
// Dutch, Spanish, Italian and Portuguese, French, the Nordic ones.
bool IsWeakDateName(std::string_view name) {
    const std::string plain = PlainName(name);
    for (const char* label :
         {"date",      "time",       "datetime", "timestamp",  "dt",    "day",
          "tradedate", "tradingday", "period",   "timeperiod", "month", "yearmonth",
          "year",      "datum",      "fecha",    "data",       "dato",  "zeit",
          "hora",      "heure",      "ora",      "tijd"}) {
        if (plain == label) {
            return true;
        }
    }
    return false;
}

// Names that head a time of day, which the column before it may date: Date then Time, Datum
// then Zeit.
bool IsTimeName(std::string_view name) {
    const std::string plain = PlainName(name);
    for (const char* label : {"time", "zeit", "hora", "heure", "ora", "tijd"}) {
        if (plain == label) {
            return true;
        }
    }
    return false;
}

// Whether the columns at `day` and `day + 1` name a day and its time of day.
bool DayThenTime(const std::vector<std::string>& names, size_t day) {
    return day + 1 < names.size() && IsWeakDateName(names[day]) && !IsTimeName(names[day]) &&
           IsTimeName(names[day + 1]);
}

bool IsWanted(const CsvSource& source, std::string_view name) {
    return source.onlyColumns.empty() ||
           std::any_of(source.onlyColumns.begin(), source.onlyColumns.end(),
                       [&](const std::string& wanted) {
                           return standin::SameNameIgnoringCase(wanted, name);
                       });
}

std::optional<size_t> FindName(const std::vector<std::string>& names, std::string_view name) {
    for (size_t k = 0; k < names.size(); ++k) {
        if (standin::SameNameIgnoringCase(names[k], name)) {
            return k;
        }
    }
    return std::nullopt;
}

// FNV-1a of the name folded as names match (standin::SameNameIgnoringCase folds with
// support::AsciiLower too), so that names alike but for case hash alike.
uint64_t CaselessHash(std::string_view name) {
    uint64_t hash = 0xcbf29ce484222325u;
    for (char c : name) {
        hash = (hash ^ static_cast<unsigned char>(support::AsciiLower(c))) * 0x100000001b3u;
    }
    return hash;
}

// The first column whose name repeats an earlier one's without regard to case, with that
// earlier one; nothing when every name differs. One pass over the names with an open table of
// their hashes, which a header of a million columns keeps in memory that the cache can serve.
std::optional<std::pair<size_t, size_t>> FirstRepeatedName(const std::vector<std::string>& names) {
    struct Slot {
        uint64_t hash;
        // The column's index + 1; 0 for an empty slot.
        size_t column;
    };
    size_t size = 16;
    while (size < 2 * names.size()) {
        size *= 2;
    }
    std::vector<Slot> table(size, Slot{0, 0});
    for (size_t k = 0; k < names.size(); ++k) {
        const uint64_t hash = CaselessHash(names[k]);
        size_t at = hash & (size - 1);
        for (; table[at].column != 0; at = (at + 1) & (size - 1)) {
            const size_t earlier = table[at].column - 1;
            if (table[at].hash == hash && standin::SameNameIgnoringCase(names[earlier], names[k])) {
                return std::pair(earlier, k);
            }
        }
        table[at] = {hash, k + 1};
    }
    return std::nullopt;
}

// Whether a cell reads as a number under the mark given, or under either mark.
bool IsNumber(std::string_view cell, const CsvSource& source) {
    for (DecimalMark mark : {DecimalMark::Point, DecimalMark::Comma}) {
        if (source.decimal.value_or(mark) == mark) {
            const CellNumber::Kind kind = ReadCellNumber(cell, mark).kind;
            if (kind == CellNumber::Kind::Number || kind == CellNumber::Kind::OutOfRange) {
                return true;
            }
        }
    }
    return false;
}

// Whether a cell reads as a number or as a date of any form.
bool NumberOrDate(std::string_view cell, const CsvSource& source) {
    if (IsNumber(cell, source)) {
        return true;
    }
    DateValue value;
    for (int form = 0; form < kDayFormCount; ++form) {
        if (ReadDate(cell, static_cast<DayForm>(form), value) != DateRead::NotThisForm) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> HeaderNames(const std::vector<std::string_view>& header,
                                     const CsvSource& source, const std::string& place) {
    const size_t count = header.size();
    std::vector<std::string> names;
    names.reserve(count);
    if (!source.header) {
        for (size_t k = 0; k < count; ++k) {
            names.push_back("Column" + std::to_string(k + 1));
        }
        return names;
    }
    // Taken as names, a bar's cells would lose the bar without a word.
    if (std::all_of(header.begin(), header.end(), [&](std::string_view cell) {
            return NumberOrDate(support::TrimBlanks(cell), source);
        })) {
        throw SettingError(
            place + "the first line holds no column names, only numbers and dates (" +
            QuotedField(support::TrimBlanks(header[0])) +
            (count > 1 ? ", " + QuotedField(support::TrimBlanks(header[1])) : "") +
            (count > 2 ? ", ..." : "") + "); give " + SettingText(CsvSetting::NoHeader, "") +
            " if the file has no header line");
    }
    for (size_t k = 0; k < count; ++k) {
        names.emplace_back(support::TrimBlanks(header[k]));
        // The first column may be a data frame's index, which is written without a name.
        if (names.back().empty() && k > 0) {
            throw InputError(place + "column " + std::to_string(k + 1) + " has no name");
        }
    }
    if (const auto repeat = FirstRepeatedName(names)) {
        const auto [earlier, later] = *repeat;
        throw InputError(place + ColumnText(earlier, names[earlier]) + " and " +
                         ColumnText(later, names[later]) + " have the same name");
    }
    return names;
}

// The date columns of a header: none when the source says so; the one the source names; else
// the one of a plain date name (or Date and Time); else those of weaker names. Without a
// header, the first column may date the bars as a weakly named one does, when its first cell
// is text.
std::vector<DateColumn> DateColumns(const std::vector<std::string>& names,
                                    const std::vector<std::string_view>& header,
                                    const CsvSource& source, const std::string& place) {
    const auto column = [&](std::vector<size_t> fields, std::string name, bool weak) {
        DateColumn date;
        date.fields = std::move(fields);
        date.name = std::move(name);
        date.weak = weak;
        const std::string& first = names[date.fields[0]];
        const DateNaming naming = PlainName(first) == "year" ? DateNaming::Year
                                  : IsWeakDateName(first)    ? DateNaming::Date
                                                             : DateNaming::Other;
        date.times = std::make_unique<BarTimes>(source.dateFormat, naming);
        return date;
    };
    std::vector<DateColumn> dates;
    if (source.dateColumn == kNoDateColumn) {
        return dates;
    }
    if (!source.dateColumn.empty()) {
        const std::optional<size_t> found = FindName(names, source.dateColumn);
        if (!found) {
            throw SettingError(CsvSetting::DateColumn, source.dateColumn,
                               place + "the header has no such column");
        }
        dates.push_back(column({*found}, names[*found], false));
        return dates;
    }
    if (!source.header) {
        const std::string_view first = support::TrimBlanks(header[0]);
        if (!first.empty() && !IsNumber(first, source)) {
            dates.push_back(column({0}, names[0], true));
        }
        return dates;
    }
    std::vector<size_t> plain;
    for (size_t k = 0; k < names.size(); ++k) {
        if (IsDateName(names[k])) {
            plain.push_back(k);
        }
    }
    const bool dateAndTime = plain.size() == 2 &&
                             standin::SameNameIgnoringCase(names[plain[0]], "date") &&
                             standin::SameNameIgnoringCase(names[plain[1]], "time");
    if (plain.size() > 1 && !dateAndTime) {
        throw SettingError(place + ColumnText(plain[0], names[plain[0]]) + " and " +
                           ColumnText(plain[1], names[plain[1]]) +
                           " both date the bars; a file may have one date column, or Date then "
                           "Time; name the one to use with " +
                           SettingText(CsvSetting::DateColumn, ""));
    }
    if (plain.size() == 1) {
        // A Time column after a day's (Day, Time), or a Date column before a time's (Date,
        // Zeit): one time of each row.
        const size_t at = plain[0];
        const std::optional<size_t> day = at > 0 && DayThenTime(names, at - 1) ? at - 1
                                          : DayThenTime(names, at)             ? at
                                                                   : std::optional<size_t>();
        if (day) {
            plain = {*day, *day + 1};
        }
    }
    if (!plain.empty()) {
        dates.push_back(column(plain, plain.size() == 2 ? "DateTime" : names[plain[0]], false));
        return dates;
    }
    if (names[0].empty()) {
        dates.push_back(column({0}, "", true));
    }
    for (size_t k = 0; k < names.size(); ++k) {
        if (DayThenTime(names, k)) {
            dates.push_back(column({k, k + 1}, "DateTime", true));
            ++k;
        } else if (IsWeakDateName(names[k])) {
            dates.push_back(column({k}, names[k], true));
        }
    }
    return dates;
}

}  // namespace

Layout ReadHeader(const std::vector<std::string_view>& header, const CsvSource& source,
                  FileBars& read, std::vector<ColumnRead>& columns, const std::string& place) {
    const std::vector<std::string> names = HeaderNames(header, source, place);
    Layout layout;
    layout.fieldCount = names.size();
    layout.unnamedIndex = names[0].empty();
    layout.headerPlace = place;
    layout.dates = DateColumns(names, header, source, place);
    for (const RowFilter& filter : source.where) {
        const std::optional<size_t> found = FindName(names, filter.column);
        if (!found) {
            throw SettingError(CsvSetting::Where, filter.column + "=" + filter.value,
                               place + "the header has no column " + filter.column);
        }
        layout.filters.push_back({*found, filter});
    }
    const bool strongDate = !layout.dates.empty() && !layout.dates[0].weak;
    for (size_t k = 0; k < names.size(); ++k) {
        if (strongDate && std::find(layout.dates[0].fields.begin(), layout.dates[0].fields.end(),
                                    k) != layout.dates[0].fields.end()) {
            layout.columnOf.emplace_back();
            continue;
        }
        layout.columnOf.emplace_back(read.bars.columns.size());
        read.bars.columns.push_back({names[k], {}});
        ColumnCells cells;
        cells.fileColumn = k + 1;
        read.report.columns.push_back(cells);
        ColumnRead column;
        column.field = k;
        // An unnamed index is read to tell whether it only numbers the rows.
        column.wanted = IsWanted(source, names[k]) || (k == 0 && layout.unnamedIndex);
        columns.push_back(column);
    }
    if (strongDate) {
        read.bars.labelName = layout.dates[0].name;
    }
    return layout;
}

}  // namespace tessaryn::tool::reading
