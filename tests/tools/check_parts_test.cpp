// The check's pieces that need no probe process: its property table against the manual's, the
// calls of each level, the report's groups, the channel's frames, the export tables read from
// library files, the record rules, the JSON escaper and the measure of the process's memory.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "check/CallCases.h"
#include "check/CheckReport.h"
#include "check/PropertyChoice.h"
#include "probe/Frames.h"
#include "probe/Properties.h"
#include "standin/RecordRules.h"
#include "system/ProcessMemory.h"
#include "text/JsonText.h"
#include "text/Utf8Text.h"

namespace tessaryn::check {
namespace {

// Reads the whole file in binary, so line ends arrive as they are stored. A path that cannot be
// opened gives an empty string rather than an error, and a caller has to notice that itself.
std::string FileText(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

TEST(CheckProperties, the_manual_tables_list_every_property_in_order_with_its_description) {
    const std::string page = FileText(TESSARYN_CHECK_PAGE);
    // The leading newline ties the heading to the start of a line, and the trailing one keeps a
    // longer heading that starts with the same word from matching.
    const size_t section = page.find("\n## Properties\n");
    ASSERT_NE(section, std::string::npos);
    // The search for the next heading starts one character on, or it would find this section's own
    // heading again. When the section is the last, find gives npos, and the huge length that
    // results is clamped by substr to the end of the page.
    const std::string text = page.substr(section, page.find("\n## ", section + 1) - section);
    // A match starts at the newline before a row and stops short of the one after it, so that
    // newline is still there to start the next row's match. The backticks around the name leave
    // out the table's header and its rule of dashes.
    const std::regex row("\\n\\| `([a-z-]+)` \\| ([^\\n]*) \\|");
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::sregex_iterator it(text.begin(), text.end(), row), end; it != end; ++it) {
        rows.emplace_back((*it)[1], (*it)[2]);
    }
    // The loop below indexes kProperties by row, so a page with more rows than the table has to
    // stop the test here.
    ASSERT_EQ(rows.size(), std::size(kProperties));
    for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].first, kProperties[k].name);
        EXPECT_EQ(rows[k].second, kProperties[k].description) << kProperties[k].name;
        EXPECT_EQ(TextOf(kProperties[k].property).name, kProperties[k].name);
    }
}

// The same call: the same arrays and the same bits of every number, NaN payloads included.
bool SameCall(const CallCase& a, const CallCase& b) {
    // The bytes are compared because == would call two equal NaNs different and 0 and -0 the same.
    // The sizes are compared first so that memcmp stays inside both arrays, and empty lists skip
    // it because their data() may be null.
    return a.length == b.length && a.fill == b.fill && a.arraySeed == b.arraySeed &&
           a.numbers.size() == b.numbers.size() &&
           (a.numbers.empty() ||
            std::memcmp(a.numbers.data(), b.numbers.data(), a.numbers.size() * sizeof(float)) == 0);
}

TEST(CallCases, each_level_makes_the_calls_of_the_level_below_in_order_and_more) {
    for (const uint64_t seed : {1ull, 987654321ull}) {
        for (const size_t numbers : {0, 1, 2, 4}) {
            for (const Services services :
                 {Services::Given, Services::Before, Services::NullSlots}) {
                const std::vector<CallCase> quick =
                    BuildCases(numbers, seed, services, kQuickLevel);
                // Left out, the level takes its default, which the checks below place between the
                // quick and the deepest.
                const std::vector<CallCase> standard = BuildCases(numbers, seed, services);
                const std::vector<CallCase> deep =
                    BuildCases(numbers, seed, services, kDeepestLevel);
                // A function of no numbers has one call of each length and fill at every level
                // but the deepest.
                ASSERT_LE(quick.size(), standard.size());
                // Strictly more calls at the deepest level also keep deep[k] in range in the loop
                // that follows.
                ASSERT_LT(standard.size(), deep.size());
                // The default's calls open the deepest level's list, so they keep their numbers.
                for (size_t k = 0; k < standard.size(); ++k) {
                    ASSERT_TRUE(SameCall(standard[k], deep[k])) << k;
                }
                // The quick level's are among the default's, in the same order.
                size_t found = 0;
                // Walks both lists once, moving on in quick only when its next call turns up. For
                // quick A, C and standard A, B, C, found goes 1, 1, 2 and so reaches quick's size;
                // a call missing or out of order leaves it short. The second condition keeps
                // quick[found] in range after the last match.
                for (size_t k = 0; k < standard.size() && found < quick.size(); ++k) {
                    found += SameCall(standard[k], quick[found]) ? 1 : 0;
                }
                EXPECT_EQ(found, quick.size()) << numbers << " numbers, seed " << seed;
                // One call of each short length and fill, and the two long calls with services.
                EXPECT_EQ(quick.size(), services == Services::Given ? 18u : 16u);
                // Without services a routine cannot learn the length, so no number is above it,
                // the random ones beside an edge number included.
                for (const CallCase& call : deep) {
                    for (const float number : call.numbers) {
                        // Written as a negated comparison so that a NaN passes: it is not greater
                        // than any length, while !(number > length) and number <= length differ
                        // for it.
                        EXPECT_TRUE(services == Services::Given ||
                                    !(number > static_cast<float>(call.length)))
                            << number << " of " << numbers << " numbers";
                    }
                }
                // The same arguments have to build the same list again, bit for bit, random
                // numbers included, or the number of a call would not lead back to that call in
                // another run.
                const std::vector<CallCase> again =
                    BuildCases(numbers, seed, services, kDeepestLevel);
                for (size_t k = 0; k < deep.size(); ++k) {
                    ASSERT_TRUE(SameCall(deep[k], again[k])) << k;
                }
            }
        }
    }
}

TEST(PropertyChoice, a_property_runs_the_probes_that_judge_it_or_pick_its_calls) {
    // Built from no list of properties, the choice still needs the Copy probe.
    const PropertyChoice all;
    const PropertyChoice threads({Property::Threads});
    const PropertyChoice hostState({Property::HostState});
    const PropertyChoice infoBounds({Property::InfoBounds});
    const struct {
        // Held by reference, so the choices above have to outlive the table.
        const PropertyChoice& choice;
        ProbeKind kind;
        Services services;
        bool needed;
    } cases[] = {
        {all, ProbeKind::Copy, Services::Given, true},
        {threads, ProbeKind::Threads, Services::Given, true},
        {threads, ProbeKind::Calls, Services::Given, true},
        {threads, ProbeKind::Calls, Services::Before, false},
        {threads, ProbeKind::SiteBounds, Services::Given, false},
        {threads, ProbeKind::Load, Services::Given, true},
        {hostState, ProbeKind::Distinct, Services::Given, true},
        {hostState, ProbeKind::Calls, Services::NullSlots, true},
        {infoBounds, ProbeKind::InfoBounds, Services::Given, true},
        {infoBounds, ProbeKind::Calls, Services::Given, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.choice.Needs(c.kind, c.services), c.needed)
            << static_cast<int>(c.kind) << " " << static_cast<int>(c.services);
    }
    // Only Threads was asked for, yet Load and Table count as chosen with it, while Bounds does
    // not. This agrees with the row above in which Threads needs the Load probe.
    EXPECT_TRUE(threads.Chosen(Property::Load) && threads.Chosen(Property::Table));
    EXPECT_FALSE(threads.Chosen(Property::Bounds));
}

TEST(CheckReport, a_property_the_group_does_not_hold_is_a_programming_error) {
    // A group holds the properties of its scope. Threads is recorded without trouble in the
    // Function group below, so the throw here comes from the Plugin scope and not from the
    // property.
    ReportGroup plugin("Plug-in", PropertyScope::Plugin);
    EXPECT_THROW(plugin.Record(Property::Threads, Verdict::Fail, "", ""), std::logic_error);
    ReportGroup function("Half", PropertyScope::Function);
    function.Record(Property::Threads, Verdict::Fail, "first", "");
    // A second failure of the same property does not replace the first: the call reported stays
    // the one that failed earliest.
    function.Record(Property::Threads, Verdict::Fail, "second", "");
    EXPECT_EQ(function.At(Property::Threads).call, "first");
    EXPECT_FALSE(function.Failed(Property::Returns));
}

TEST(CheckFrames, only_whole_frames_of_the_run_token_are_messages) {
    const Token token = NewToken();
    Token read;
    // The token has to survive being written as text and parsed back, since frames are only
    // accepted under an equal token.
    ASSERT_TRUE(ParseToken(TokenText(token), read));
    EXPECT_EQ(read, token);
    // The length is given because the field holds a NUL: built from the literal alone, the string
    // would end after 'a'. The frame has to carry all 3 bytes.
    const std::string frame = EncodeFrame(token, {"fail", "3", std::string("a\0b", 3)});
    FrameReader reader(token);
    std::vector<std::string> fields;
    // All but the last byte of the frame is no message yet. The reader keeps what it was given, so
    // the single byte added next completes the frame.
    reader.Add(frame.data(), frame.size() - 1);
    EXPECT_EQ(reader.Take(fields), FrameReader::Next::NeedMore);
    reader.Add(frame.data() + frame.size() - 1, 1);
    ASSERT_EQ(reader.Take(fields), FrameReader::Next::Message);
    EXPECT_EQ(fields, (std::vector<std::string>{"fail", "3", std::string("a\0b", 3)}));

    // Plain text is refused at once instead of waiting for more bytes that might complete it. The
    // problem quotes what was read, with the newline written as \x0a so that the message stays on
    // one line.
    FrameReader forged(token);
    forged.Add("end\n", 4);
    EXPECT_EQ(forged.Take(fields), FrameReader::Next::Garbled);
    EXPECT_NE(forged.Problem().find("'end\\x0a'"), std::string::npos);
    // This frame is well formed and differs only in its token, which is enough for the reader to
    // refuse it.
    const std::string other = EncodeFrame(NewToken(), {"end"});
    FrameReader stranger(token);
    stranger.Add(other.data(), other.size());
    EXPECT_EQ(stranger.Take(fields), FrameReader::Next::Garbled);
}

TEST(RecordRules, every_problem_of_every_entry_is_listed_in_one_wording) {
    standin::TableCopy table;
    table.pointerNull = false;
    table.count = 3;
    standin::EntryCopy half;
    half.nameTerminated = true;
    half.name = "Half";
    // Copied from the entry without faults, so each problem listed for HALF comes from a field
    // changed below or from the clash of the two names.
    standin::EntryCopy shouting = half;
    shouting.name = "HALF";
    shouting.routineNull = true;
    shouting.reservedZero = false;
    // For a null name the list holds just that and the null routine: nothing is said about its
    // termination or spelling, and it takes no part in the comparison of names.
    standin::EntryCopy nameless;
    nameless.nameNull = true;
    nameless.routineNull = true;
    table.entries = {half, shouting, nameless};
    // The order is part of the rule. Entries count from 1, each with its own problems in turn, and
    // a clash of names is listed at the later entry of the pair, here after entry 2's own faults
    // and before entry 3's.
    EXPECT_EQ(standin::TableProblems(table),
              (std::vector<std::string>{
                  "function table entry 2 (HALF) has a null routine",
                  "function table entry 2 (HALF) has reserved bytes that are not zero",
                  "function table entries 1 and 2 are named Half and HALF, the same without "
                  "regard to case",
                  "function table entry 3 has a null name",
                  "function table entry 3 has a null routine"}));
    // The entries are emptied with the count, and the list then holds the count's problem alone.
    table.count = 0;
    table.entries.clear();
    EXPECT_EQ(standin::TableProblems(table),
              (std::vector<std::string>{"function table count is 0, outside 1..1000"}));
}

TEST(RecordRules, a_function_name_is_utf8_and_one_a_formula_can_write) {
    const std::string unwritable =
        " has a name that a formula cannot write: a name is an ASCII letter or '_', then "
        "letters, digits and '_'";
    const std::string notUtf8 = " has a name that is not UTF-8";
    // An empty problem marks a name that is accepted, among them nan. Each other row expects
    // exactly one problem, so a name that is not UTF-8 is not also called unwritable. The accented
    // name is valid UTF-8 and fails only the second rule, while \xC0\x80, an overlong form of NUL,
    // fails the first.
    const struct {
        std::string name;
        std::string problem;
    } cases[] = {
        {"_Half2", ""},
        {"nan", ""},
        {"", "function table entry 1 ()" + unwritable},
        {"2Half", "function table entry 1 (2Half)" + unwritable},
        {"Half Scaled", "function table entry 1 (Half Scaled)" + unwritable},
        {"Half\x1b[31m\r\n", "function table entry 1 (Half\x1b[31m\r\n)" + unwritable},
        {"Caf\xC3\xA9", "function table entry 1 (Caf\xC3\xA9)" + unwritable},
        {"Half\xFF", "function table entry 1 (Half\xFF)" + notUtf8},
        {"\xC0\x80", "function table entry 1 (\xC0\x80)" + notUtf8},
    };
    for (const auto& c : cases) {
        standin::EntryCopy entry;
        entry.nameTerminated = true;
        entry.name = c.name;
        const std::vector<std::string> problems = standin::TableProblems({false, 1, {entry}});
        EXPECT_EQ(problems, c.problem.empty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{c.problem})
            << c.name;
    }
}

TEST(JsonText, any_bytes_give_valid_utf8_json) {
    EXPECT_EQ(tool::JsonString("Half\xFF\"\\\x01"), "\"Half\xEF\xBF\xBD\\\"\\\\\\u0001\"");
    // Inside a script element the text "</script>" would end the element even within a string, so
    // '<' is written as an escape there. U+2028 is escaped as well; the '>' can stay.
    EXPECT_EQ(tool::JsonString("a</script>\xE2\x80\xA8", tool::JsonPlace::Script),
              "\"a\\u003c/script>\\u2028\"");
    std::string every;
    for (int byte = 0; byte < 256; ++byte) {
        every += static_cast<char>(byte);
    }
    // Each byte value occurs once, then the upper half again, so lead and continuation bytes meet
    // in wrong orders and the string ends on a stray byte. The result is valid when ValidUtf8
    // finds nothing in it to change.
    const std::string json = tool::JsonString(every + every.substr(128));
    EXPECT_EQ(tool::ValidUtf8(json), json);
}

// The memory probe's figure follows a block that is allocated and written, and falls back when
// it is freed: a figure that stayed put (a field misread, a counter the platform leaves at 0)
// would let every leak pass.
TEST(ProcessMemory, grows_with_a_written_block_and_falls_when_it_is_freed) {
    constexpr size_t kBlock = size_t{64} << 20;
    const uint64_t before = tool::ProcessMemory();
    // A figure of 0 would mean that nothing was measured, and the comparisons below would say
    // nothing.
    ASSERT_GT(before, 0u);
    // Held where the compiler must assume it is read, or it would drop the block altogether.
    static char* volatile block;
    block = static_cast<char*>(std::malloc(kBlock));
    ASSERT_NE(block, nullptr);
    // Writing to the whole block makes the system back it with real pages; memory that is only
    // reserved may not show in the figure.
    std::memset(block, 1, kBlock);
    const uint64_t holding = tool::ProcessMemory();
    std::free(block);
    const uint64_t after = tool::ProcessMemory();
    // One MiB of slack for other memory given back meanwhile: of the 64 MiB written, at least 63
    // have to show.
    EXPECT_GE(holding, before + kBlock - (size_t{1} << 20));
    // AddressSanitizer keeps a freed block in quarantine rather than give it back.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(after, holding - kBlock / 2);
#else
    (void)after;
#endif
}

}  // namespace
}  // namespace tessaryn::check
