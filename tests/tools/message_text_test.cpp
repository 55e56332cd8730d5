// How tessaryn-host's messages show text that came from input, and how its outputs write numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "support/AsciiText.h"
#include "support/Counted.h"
#include "text/FixedLine.h"
#include "text/InputError.h"
#include "text/MessageText.h"
#include "text/NumberText.h"

namespace {

using tessaryn::tool::LineBreaks;
using tessaryn::tool::Printable;
using tessaryn::tool::PrintableInto;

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

TEST(Printable, EscapesLineBreaksInANameOrAPath) {
    EXPECT_EQ(Printable("Half\nHALF", LineBreaks::Escaped), "Half\\x0aHALF");
    EXPECT_EQ(Printable("caf\xC3\xA9\t", LineBreaks::Escaped), "caf\xC3\xA9\\x09");
}

// The fault handler's form cuts before a character or an escape that does not fit, never
// inside one, and what it writes is the start of what Printable shows.
TEST(PrintableInto, WritesWholeCharactersAndEscapesWhileTheyFit) {
    const struct {
        const char* input;
        size_t room;
        const char* shown;
    } cases[] = {
        {"ab\xC3\xA9", 3, "ab"}, {"ab\xC3\xA9", 4, "ab\xC3\xA9"}, {"a\x01", 4, "a"},
        {"a\x01", 5, "a\\x01"},  {"a\xE2\x82", 8, "a\\xe2"},      {"a\xE2\x82", 9, "a\\xe2\\x82"},
        {"path", 0, ""},
    };
    for (const auto& c : cases) {
        char out[16];
        const size_t written = PrintableInto(c.input, LineBreaks::Escaped, out, c.room);
        EXPECT_EQ(std::string(out, written), c.shown) << c.shown << " in " << c.room;
        EXPECT_EQ(Printable(c.input, LineBreaks::Escaped).compare(0, written, out, written), 0);
    }
}

TEST(FixedLine, ShowsInputAsMessagesDoAndStopsShortOfItsEnd) {
    tessaryn::tool::FixedLine line;
    line.Add("plug-in ");
    line.AddPrintable("/tmp/\x1B[2Jevil\n.so");
    EXPECT_EQ(std::string(line.text, line.length), "plug-in /tmp/\\x1b[2Jevil\\x0a.so");

    // A path of control bytes longer than the line: only whole escapes, and room for a NUL.
    tessaryn::tool::FixedLine full;
    full.AddPrintable(std::string(300, '\x01').c_str());
    EXPECT_EQ(full.length, (sizeof full.text - 1) / 4 * 4);
    EXPECT_EQ(std::string(full.text + full.length - 4, 4), "\\x01");
}

// Names match as the host matches them, whatever the locale: only ASCII letters fold, so a
// byte of another script's letter or of a Latin-1 one never matches its other case.
TEST(AsciiText, FoldsOnlyAsciiLettersAndTrimsOnlyBlanks) {
    using tessaryn::support::EqualIgnoringAsciiCase;
    EXPECT_TRUE(EqualIgnoringAsciiCase("ExampleMA", "examplema"));
    EXPECT_TRUE(EqualIgnoringAsciiCase("#N/A", "#n/a"));
    EXPECT_FALSE(EqualIgnoringAsciiCase("Close", "Closes"));
    EXPECT_FALSE(EqualIgnoringAsciiCase("@[", "`{"));
    EXPECT_FALSE(EqualIgnoringAsciiCase("\xC3\x89", "\xC3\xA9"));
    EXPECT_FALSE(EqualIgnoringAsciiCase("\xC4", "\xE4"));

    using tessaryn::support::TrimBlanks;
    EXPECT_EQ(TrimBlanks(" \tAdj Close \t"), "Adj Close");
    EXPECT_EQ(TrimBlanks(" \t "), "");
    EXPECT_EQ(TrimBlanks("\r1.5\n"), "\r1.5\n");
}

TEST(Counted, WritesTheNounForItsCount) {
    using tessaryn::support::Counted;
    EXPECT_EQ(Counted(1, "bar"), "1 bar");
    EXPECT_EQ(Counted(0, "bar"), "0 bars");
    EXPECT_EQ(Counted(2, "process", "processes"), "2 processes");
    EXPECT_EQ(Counted(1, "entry", "entries"), "1 entry");
    // A count a plug-in gave wrongly is shown as it was given.
    EXPECT_EQ(Counted(-1, "entry", "entries"), "-1 entries");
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

namespace {

uint32_t Bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

TEST(FormatValue, WritesTheShortestTextThatReadsBackAsTheSameSingle) {
    using tessaryn::tool::FormatValue;
    const std::pair<float, const char*> cases[] = {
        {3622330000.0f, "3622330000"},
        {-3622330000.0f, "-3622330000"},
        {16777216.0f, "16777216"},
        {1e10f, "1e+10"},
        {123456789.0f, "123456790"},
        {1.5f, "1.5"},
        {1234567.0f, "1234567"},
        {3e38f, "3e+38"},
        {-0.0f, "-0"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FormatValue(value, ""), text);
    }
    // Whole singles from 2^23 up, sampled: each reads back to the same bits, in at most the nine
    // digits a single needs and an exponent.
    for (float value = 8388608.0f; value < 1e38f; value = std::nextafter(value * 1.37f, 0.0f)) {
        const std::string text = FormatValue(value, "");
        const std::optional<float> read = tessaryn::tool::ParseFloat(text);
        ASSERT_TRUE(read) << text;
        EXPECT_EQ(Bits(*read), Bits(value)) << text;
        EXPECT_LE(text.size(), 14u) << text;
    }
}
