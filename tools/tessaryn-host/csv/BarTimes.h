// The time of each bar of a price file, its date form found and its order checked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bars/BarData.h"
#include "csv/DateForms.h"
#include "csv/SettingText.h"

namespace tessaryn::tool {

// What a column's name says of its dates: nothing, that it holds dates (Date, Datum...), or that
// it holds years.
enum class DateNaming : uint8_t { Other, Date, Year };

// The time of every bar, read from its date text as rows arrive: the form is found from the
// dates themselves (or given, strftime-style, as in %d/%m/%Y) and the order checked, so that a
// file written newest first can be turned round and one in any other order refused.
class BarTimes {
  public:
    // `format` empty: the first of the known forms that reads every date; a year alone is one
    // of them only in a column named as a year column, and spreadsheet serials only when
    // `format` is kExcelFormat. Throws InputError for a format whose offset (%z) is not at its
    // end.
    BarTimes(const std::string& format, DateNaming naming);

    // Reads one bar's date (with its time appended, when the file has a Time column too).
    // Throws InputError (a SettingError when it names the format to give) saying what is
    // wrong; the caller adds where.
    void Add(std::string_view text, size_t line);

    struct Result {
        // Seconds since 1970-01-01 UTC, in file order.
        std::vector<int64_t> times;
        // The microseconds of each time past its second; empty when no date writes a fraction.
        std::vector<uint32_t> microseconds;
        // The most digits of fraction a date writes, which the labels write: 0, 3 or 6.
        uint8_t fractionDigits = 0;
        LabelKind labelKind;
        // Whether the file runs newest first.
        bool newestFirst;
    };
    // Throws InputError (a SettingError when it names a setting) when the dates fit two forms that
    // give different days, are out of order (in every century, for two-digit years), repeat, or mix
    // times with and without an offset.
    Result Finish();

    // The line whose date first went back in the form that reads the dates, if one did: where
    // one series of a file of several stacked may end.
    size_t BackLine() const { return candidates_.empty() ? 0 : candidates_[0].backLine; }

  private:
    struct Candidate {
        explicit Candidate(DayForm dayForm) : form(dayForm) {}

        DayForm form;
        // For a given format that no day form covers: read by its conversions.
        bool formatted = false;
        // For a given format: the shape its dates must have.
        std::optional<ClockShape> clock;
        // Microseconds since 1970-01-01 UTC, so that times within a second keep their order.
        std::vector<int64_t> times;
        bool anyTime = false;
        uint8_t fraction = 0;
        // The time of day's shape in the first date, which a form offered for the dates writes.
        ClockShape firstClock;
        // The first date with an offset and the first without, for the check that a file
        // does not mix them.
        std::string offsetText;
        size_t offsetLine = 0;
        std::string localText;
        size_t localLine = 0;
        int direction = 0;
        // The first order fault, or empty; and its line when the date went back.
        SettingText fault;
        size_t backLine = 0;
    };

    // The forms, guessed from `text`, that read it and every earlier date kept, in order: none,
    // one, or two (day first and month first) when no date tells which.
    std::vector<std::string> ProvenForms(std::string_view text) const;
    // The form a candidate read its first date in, as a given date format writes it.
    static std::string WrittenForm(const Candidate& candidate);
    bool Read(const Candidate& candidate, std::string_view text, DateValue& value);
    bool ReadFormat(std::string_view text, DateValue& value);
    void Note(Candidate& candidate, const DateValue& value, std::string_view text, size_t line);
    [[noreturn]] void Refuse(std::string_view text);

    std::vector<Candidate> candidates_;
    DateNaming naming_;
    // The format given, if any; and the format without a final offset, which is read on
    // its own.
    std::string format_;
    std::string formatBeforeOffset_;
    bool offsetGiven_ = false;
    // The first date read, and the one before the latest, for messages: as many characters as a
    // message shows, kept without allocating, as every row sets them.
    std::string firstText_;
    std::array<char, 48> previousText_{};
    size_t previousSize_ = 0;
    size_t previousLine_ = 0;
    // Whether a form read the latest date as one outside the years 1000 to 9999, or as a day
    // the calendar does not have.
    bool outOfRange_ = false;
    bool noSuchDay_ = false;
    // The earliest dates (up to kProofDates), on which a guessed form is tried before a
    // refusal offers it; a BarTimes that tries a form keeps none and offers none.
    static constexpr size_t kProofDates = 1000;
    bool offersForms_ = true;
    std::vector<std::string> earlier_;
};

}  // namespace tessaryn::tool
