// The date fuzzer: the price-file reader's dates, as a --date-format on the first line (empty
// for dates whose form is found from them) and one date per line after it. Every outcome is a
// time per date or an InputError; the sanitizers catch anything else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "csv/BarTimes.h"
#include "text/InputError.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t end = text.find('\n');
    const std::string format(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    try {
        tessaryn::tool::BarTimes times(format, tessaryn::tool::DateNaming::Year);
        for (size_t line = 2; !text.empty(); ++line) {
            const size_t next = text.find('\n');
            times.Add(text.substr(0, next), line);
            text = next == std::string_view::npos ? std::string_view() : text.substr(next + 1);
        }
        times.Finish();
    } catch (const tessaryn::tool::InputError&) {
    }
    return 0;
}
