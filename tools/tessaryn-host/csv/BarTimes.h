#pragma once

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tessaryn::tool {

// The time of every bar, read from its date text as rows arrive: the format is found from the
// dates themselves (or given, strftime-style, as in %d/%m/%Y) and the order checked, so that a
// file written newest first can be turned round and one in any other order refused.
class BarTimes {
  public:
    // `format` empty: the first of the known formats that reads every date.
    explicit BarTimes(const std::string& format);

    // Reads one bar's date (with its time appended, when the file has a Time column too).
    // Throws InputError saying what is wrong; the caller adds where.
    void Add(std::string_view text, size_t line);

    struct Result {
        // Seconds since 1970-01-01 UTC, in file order.
        std::vector<int64_t> times;
        // Whether the dates carry a time of day.
        bool withTime;
        // Whether the file runs newest first.
        bool newestFirst;
    };
    // Throws InputError when the dates fit two formats that give different days, or are out of
    // order, or repeat.
    Result Finish();

  private:
    struct Candidate {
        std::string format;
        bool withTime;
        std::vector<int64_t> times;
        // Where the dates last stood, for the order check.
        std::string previousText;
        size_t previousLine = 0;
        int direction = 0;
        // The first order fault, or empty.
        std::string fault;
    };

    bool Read(const Candidate& candidate, std::string_view text, int64_t& time);
    void CheckOrder(Candidate& candidate, std::string_view text, size_t line);

    std::vector<Candidate> candidates_;
    std::istringstream stream_;
    std::string text_;
    // The first date read, for messages.
    std::string firstText_;
    bool given_;
};

}  // namespace tessaryn::tool
