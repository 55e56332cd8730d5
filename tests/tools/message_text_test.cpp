// How tessaryn-host's messages show text that came from input.
#include <gtest/gtest.h>

#include <string>

#include "text/InputError.h"
#include "text/MessageText.h"

namespace {

using tessaryn::tool::Printable;

TEST(Printable, EscapesWhatATerminalWouldObeyAndKeepsTheRest) {
    using namespace std::string_literals;
    const struct {
        std::string input;
        std::string shown;
    } cases[] = {
        {"Close, [Adj Close] 1.5", "Close, [Adj Close] 1.5"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x88", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x88"},
        {"line one\nline two", "line one\nline two"},
        {"\x1B]0;title\x07", "\\x1b]0;title\\x07"},
        {"a\0b"s, "a\\x00b"},
        {"tab\tcr\r del\x7F", "tab\\x09cr\\x0d del\\x7f"},
        // C1 controls, written in UTF-8: U+009B is a terminal's CSI.
        {"\xC2\x9B"
         "2J",
         "\\xc2\\x9b2J"},
        // Not UTF-8: a stray continuation byte, a cut sequence, an overlong NUL, a surrogate.
        {"\x80x", "\\x80x"},
        {"\xE2\x82", "\\xe2\\x82"},
        {"\xC0\x80", "\\xc0\\x80"},
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Printable(c.input), c.shown) << c.shown;
        // Escaped text is printable already: escaping twice changes nothing.
        EXPECT_EQ(Printable(Printable(c.input)), c.shown) << c.shown;
    }
}

TEST(Printable, AppliesToEveryInputError) {
    using namespace std::string_literals;
    const tessaryn::tool::InputError error("column 2 (A\0B\x1B[2J)"s);
    EXPECT_STREQ(error.what(), "column 2 (A\\x00B\\x1b[2J)");
}

TEST(NameList, ShowsTheFirstFewAndCountsTheRest) {
    EXPECT_EQ(tessaryn::tool::NameList({}), "");
    EXPECT_EQ(tessaryn::tool::NameList({"Open", "Close"}, 2), "Open, Close");
    EXPECT_EQ(tessaryn::tool::NameList({"Open", "High", "Low", "Close"}, 2),
              "Open, High and 2 more");
}

}  // namespace
