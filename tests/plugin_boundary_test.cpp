// The plug-in's records and entry points, driven through the stand-in host.
#include <array>
#include <cstdint>
#include <cstring>

#include "standin/CallScope.h"
#include "support/GuardedBuffer.h"
#include "testing_support/LoadedPlugin.h"

namespace {

using tessaryn::support::GuardedBuffer;

class PluginBoundary : public tessaryn::testing_support::LoadedPlugin {};

TEST_F(PluginBoundary, InformationRecordIsExactlyTheTemplateAndNothingBeyond) {
    std::array<unsigned char, 200> buffer;
    // Filled with a byte that the expected record would not have in its zero padding, so both a
    // byte left unwritten inside the record and a write past its end become visible.
    buffer.fill(0xFF);
    EXPECT_EQ(plugin().Exports().GetPluginInfo(reinterpret_cast<PluginInfo*>(buffer.data())), 1);

    std::array<unsigned char, 152> expected{};
    const int32_t integers[] = {152, 1, 10000, 0};
    std::memcpy(expected.data(), integers, sizeof integers);
    // Only the eight letters are copied; the zeros already in expected supply the terminator and
    // the rest of the field, up to offset 80 here and 144 for the next text.
    std::memcpy(expected.data() + 16, "Tessaryn", 8);
    std::memcpy(expected.data() + 80, "Quendrix", 8);
    const int32_t tail[] = {0, 371000};
    std::memcpy(expected.data() + 144, tail, sizeof tail);

    EXPECT_EQ(0, std::memcmp(buffer.data(), expected.data(), expected.size()));
    for (size_t i = expected.size(); i < buffer.size(); ++i) {
        ASSERT_EQ(buffer[i], 0xFF) << "byte " << i << " was touched";
    }
}

// The one place that names the functions the library must export: everything else reads the
// table's size from the table.
TEST_F(PluginBoundary, FunctionTableHoldsItsEntriesInOrderAtOneAddress) {
    struct Expected {
        const char* name;
        uint8_t bytes16to23[8];
    };
    constexpr Expected expected[] = {{"ExampleMACD", {0, 0, 0, 0, 0, 0, 0, 0}},
                                     {"ExampleMA", {1, 0, 1, 0, 0, 0, 0, 0}},
                                     {"ExampleEMA", {1, 0, 1, 0, 0, 0, 0, 0}},
                                     {"ruxSpline", {2, 0, 2, 0, 0, 0, 0, 0}}};
    constexpr int32_t count = static_cast<int32_t>(std::size(expected));
    static_assert(count == 4, "the library exports four formula functions");

    FunctionEntry* first = nullptr;
    FunctionEntry* second = nullptr;
    EXPECT_EQ(plugin().Exports().GetFunctionTable(&first), count);
    EXPECT_EQ(plugin().Exports().GetFunctionTable(&second), count);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    for (int32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(first[i].name, expected[i].name);
        EXPECT_NE(first[i].routine, nullptr);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&first[i]);
        EXPECT_EQ(0, std::memcmp(bytes + 16, expected[i].bytes16to23, 8));
        EXPECT_EQ(first[i].reserved24, nullptr);
    }
    EXPECT_EQ(first[1].routine, first[2].routine);
    EXPECT_TRUE(plugin().Problems().empty());
}

// A services record whose ArrayLength reports a length of its own, so a test can see which
// record the plug-in holds by asking the moving average how long its result is.
int32_t g_reportedLength = 0;
// The slot takes a plain function pointer, which cannot carry state, so the length to report lives
// in a global.
int32_t ReportedLength() {
    return g_reportedLength;
}

// Starts from the working host record and changes one slot, so the routine's other calls still
// succeed.
SiteInterface SiteReporting(int32_t (*arrayLength)()) {
    SiteInterface site = tessaryn::standin::HostSite();
    site.ArrayLength = arrayLength;
    return site;
}

TEST_F(PluginBoundary, SetSiteInterfaceKeepsACopyOfEightyBytesOnly) {
    // The record ends at a guard page: a read past byte 80 would fault.
    GuardedBuffer guarded(sizeof(SiteInterface));
    const SiteInterface reporting = SiteReporting(ReportedLength);
    std::memcpy(guarded.data(), &reporting, sizeof reporting);
    EXPECT_EQ(plugin().Exports().SetSiteInterface(guarded.as<SiteInterface>()), 1);
    // The copy outlives the host's own record.
    std::memset(guarded.data(), 0, sizeof(SiteInterface));

    const std::vector<float> source(3, 1.0f);
    // The source has three elements but the call is opened for seven, so a plug-in still holding
    // the earlier record would show a different length in its result.
    g_reportedLength = 3;
    tessaryn::standin::CallScope scope(7, nullptr);
    FormulaValue args[2] = {};
    args[0].array = const_cast<float*>(source.data());
    args[1] = NumberValue(1.0f);
    const FormulaValue result = Entry("ExampleMA").routine(2, args);
    const std::vector<float>* written = scope.Find(result.array);
    ASSERT_NE(written, nullptr);
    ASSERT_EQ(written->size(), 7u);
    // Only the first three elements were written: the length came from the copied record.
    EXPECT_EQ((*written)[2], 1.0f);
    // A value differs from itself only when it is NaN, so this says that element 3 was not given
    // an average.
    EXPECT_NE((*written)[3], (*written)[3]);
}

TEST_F(PluginBoundary, ASecondSetSiteInterfaceReplacesTheWholeRecord) {
    SiteInterface empty{};
    plugin().Exports().SetSiteInterface(&empty);
    // With every slot null the routines return the empty marker instead of calling through.
    FormulaValue args[2] = {};
    args[1] = NumberValue(2.0f);
    for (const char* name : {"ExampleMACD", "ExampleMA", "ExampleEMA"}) {
        SCOPED_TRACE(name);
        const FormulaValue result = Entry(name).routine(0, args);
        EXPECT_EQ(result.type, kNumberType);
        EXPECT_EQ(result.number, EMPTY_VALUE);
    }
    // A working record must take over again after the empty one, which shows that the null slots
    // were not kept.
    const SiteInterface site = tessaryn::standin::HostSite();
    plugin().Exports().SetSiteInterface(&site);
    const std::vector<float> source = {1, 2, 3};
    const tessaryn::standin::CallResult result = plugin().Call(
        Entry("ExampleMA"),
        {tessaryn::standin::Argument::Array(source), tessaryn::standin::Argument::Number(1)}, 3);
    EXPECT_TRUE(result.isArray);
}

TEST_F(PluginBoundary, EntryPointsReturnTheirValuesAlwaysAndSkipNullPointers) {
    const tessaryn::standin::PluginExports& exports = plugin().Exports();
    EXPECT_EQ(exports.Release(), 1);
    EXPECT_EQ(exports.Init(), 1);
    EXPECT_EQ(exports.Release(), 1);
    EXPECT_EQ(exports.GetPluginInfo(nullptr), 1);
    EXPECT_EQ(exports.SetSiteInterface(nullptr), 1);
    EXPECT_EQ(exports.GetFunctionTable(nullptr), plugin().TableCount());
    EXPECT_EQ(exports.Init(), 1);
}

#if !defined(_WIN32)
TEST_F(PluginBoundary, LoadNotificationReportsSuccessForEveryReason) {
    using DllMainFunction = int32_t (*)(void*, uint32_t, void*);
    const auto dllMain = reinterpret_cast<DllMainFunction>(plugin().Library().Symbol("DllMain"));
    ASSERT_NE(dllMain, nullptr);
    // Process detach, process attach, thread attach, thread detach.
    for (uint32_t reason : {0u, 1u, 2u, 3u}) {
        EXPECT_EQ(dllMain(nullptr, reason, nullptr), 1) << "reason " << reason;
    }
}
#endif

}  // namespace
