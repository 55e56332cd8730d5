// ExampleMACD, ExampleMA and ExampleEMA, called through the function table.
#include <cmath>
#include <cstring>
#include <limits>

#include "standin/Builtins.h"
#include "standin/CallScope.h"
#include "support/SplitMix64.h"
#include "testing_support/Bits.h"
#include "testing_support/LoadedPlugin.h"
#include "testing_support/PlainMovingAverage.h"

namespace {

using tessaryn::standin::Argument;
using tessaryn::testing_support::FloatFromBits;

constexpr float E = EMPTY_VALUE;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// 0/0 at run time: the default NaN, whose sign is the processor's.
float DefaultNaN() {
    // Volatile keeps the compiler from folding the division, as a folded NaN may have the other
    // sign: x86 sets the sign bit, ARM leaves it clear.
    volatile float zero = 0.0f;
    return zero / zero;
}

class SampleFunctions : public tessaryn::testing_support::LoadedPlugin {
  protected:
    static std::vector<float> Average(const char* name, const std::vector<float>& source,
                                      float period) {
        // The source's size is the bar count, so the result is expected to have one value per
        // source element.
        const tessaryn::standin::CallResult result =
            plugin().Call(Entry(name), {Argument::Array(source), Argument::Number(period)},
                          static_cast<int32_t>(source.size()));
        EXPECT_TRUE(result.isArray);
        return result.values;
    }
};

void ExpectSameBits(const std::vector<float>& expected, const std::vector<float>& actual) {
    // ASSERT leaves only this helper, not the calling test, but it keeps the loop from indexing
    // past the shorter vector.
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_SAME_BITS(expected[i], actual[i]) << "at index " << i;
    }
}

struct AverageCase {
    const char* what;
    std::vector<float> source;
    float period;
    std::vector<float> expected;
};

TEST_F(SampleFunctions, MovingAverageCases) {
    // Near 1e10 neighbouring floats are 1024 apart, so adding 2 or 4 to the marker changes nothing
    // and both windows that contain it average to exactly half of it.
    const float h = -1e10f / 2;
    // From here on 2^24 + 1 rounds back to 2^24. Newest first, both 1s are lost and the sum is
    // 2^24; oldest first, 1 + 1 + 2^24 would be 2^24 + 2, so the case tells the two orders apart.
    const float big = 16777216.0f;  // 2^24
    // Results start at first + period, where first is the index of the first element that is not
    // the marker: with period 2 and no leading empties, index 2 holds (3 + 2) / 2 = 2.5. Where
    // -0.0 is expected, the period acts as a negative number: nothing is marked, the window is
    // empty, and 0 divided by a negative is -0.0. Period 0 likewise sums nothing and gives 0 / 0.
    const AverageCase cases[] = {
        {"leading empties", {E, E, 1, 2, 3, 4, 5}, 2, {E, E, E, E, 2.5f, 3.5f, 4.5f}},
        {"period 1 leaves src[first] out", {1, 2, 3, 4}, 1, {E, 2, 3, 4}},
        {"period 2", {1, 2, 3, 4}, 2, {E, E, 2.5f, 3.5f}},
        {"period 2.9 is 2, also as divisor", {1, 2, 3, 4, 5}, 2.9f, {E, E, 2.5f, 3.5f, 4.5f}},
        {"summed newest first", {0, 1, 1, big}, 3, {E, E, E, big / 3}},
        {"empty marker inside a window is a number", {1, 2, E, 4, 5}, 2, {E, E, h, h, 4.5f}},
        {"NaN ends the leading scan", {E, kNaN, 1, 2, 3}, 1, {E, E, 1, 2, 3}},
        {"NaN inside a window", {1, 2, kNaN, 4, 5}, 2, {E, E, kNaN, kNaN, 4.5f}},
        {"all empty", {E, E, E}, 1, {E, E, E}},
        {"period beyond the data", {E, 1, 2, 3}, 5, {E, E, E, E}},
        {"period 0 divides by zero", {1, 2, 3}, 0, {DefaultNaN(), DefaultNaN(), DefaultNaN()}},
        {"negative period", {1, 2, 3}, -3, {-0.0f, -0.0f, -0.0f}},
        {"NaN period", {1, 2, 3}, kNaN, {-0.0f, -0.0f, -0.0f}},
        {"period 2^32", {1, 2, 3}, 4294967296.0f, {-0.0f, -0.0f, -0.0f}},
        {"period 2^31", {1, 2, 3}, 2147483648.0f, {-0.0f, -0.0f, -0.0f}},
        {"huge period", {E, 1, 2}, 2147483520.0f, {E, E, E}},
        {"infinities", {1, INFINITY, 1, -INFINITY, 1}, 1, {E, INFINITY, 1, -INFINITY, 1}},
    };
    for (const AverageCase& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSameBits(c.expected, Average("ExampleMA", c.source, c.period));
    }
}

TEST_F(SampleFunctions, MovingAverageOfNoBarsReturnsTheHostsRecordUntouched) {
    EXPECT_TRUE(Average("ExampleMA", {}, 3).empty());
}

TEST_F(SampleFunctions, MovingAverageMatchesAPlainLoopOnRandomData) {
    tessaryn::support::SplitMix64 random(20261222);
    for (int round = 0; round < 200; ++round) {
        std::vector<float> source(random.Below(300));
        // About one round in four gets leading empties; there may be more of them than elements,
        // which makes the source all empty.
        const uint32_t leading = random.Below(4) == 0 ? random.Below(20) : 0;
        for (size_t i = 0; i < source.size(); ++i) {
            source[i] = i < leading ? E : static_cast<float>(random.Uniform(-1e4, 1e4));
        }
        // From -2 to 57, so zero, negative and longer-than-the-data periods all occur.
        const int32_t period = static_cast<int32_t>(random.Below(60)) - 2;
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectSameBits(tessaryn::testing_support::PlainMovingAverage(source, period),
                       Average("ExampleMA", source, static_cast<float>(period)));
    }
}

TEST_F(SampleFunctions, ExampleEmaIsTheSameSimpleMovingAverage) {
    const std::vector<float> source = {E, 3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5};
    for (float period : {-1.0f, 0.0f, 1.0f, 3.0f, 4.5f, 20.0f}) {
        // ExampleMA is itself the reference here, so this shows that the two agree, not that
        // either is right.
        ExpectSameBits(Average("ExampleMA", source, period), Average("ExampleEMA", source, period));
    }
}

// A host whose "macd" hands back a record with meaningful bytes throughout, so that forwarding
// can be checked to the byte, and which records what the plug-in asked for.
struct MacdRequest {
    std::string name;
    int32_t count = 0;
    FormulaValue args[2] = {};
};
// Global because the services record holds a plain function pointer, which cannot carry state of
// its own.
MacdRequest g_request;
const unsigned char kHostRecord[12] = {0x02, 0,    0,    0,    0x11, 0x22,
                                       0x33, 0x44, 0x55, 0x66, 0x77, 0x88};

FormulaValue RecordingCallHostFunction(const char* name, int32_t count, FormulaValue* args) {
    g_request.name = name;
    g_request.count = count;
    // Copied now, since the caller's argument list need not outlive the call. Two records are read
    // whatever count says.
    std::memcpy(g_request.args, args, sizeof g_request.args);
    FormulaValue record;
    std::memcpy(&record, kHostRecord, sizeof record);
    return record;
}

TEST_F(SampleFunctions, ExampleMacdForwardsTheHostsRecordWhole) {
    SiteInterface site = tessaryn::standin::HostSite();
    site.CallHostFunction = RecordingCallHostFunction;
    // The local record outlives the routine call below, and TearDown replaces it before the next
    // test.
    plugin().Exports().SetSiteInterface(&site);

    const FormulaValue result = Entry("ExampleMACD").routine(0, nullptr);
    // All 12 bytes are compared, so a result rebuilt from its type and number alone would fail.
    EXPECT_EQ(0, std::memcmp(&result, kHostRecord, sizeof result));
    EXPECT_EQ(g_request.name, "macd");
    EXPECT_EQ(g_request.count, 2);
    EXPECT_EQ(g_request.args[0].type, kNumberType);
    EXPECT_EQ(g_request.args[0].number, 12.0f);
    EXPECT_EQ(g_request.args[1].type, kNumberType);
    EXPECT_EQ(g_request.args[1].number, 26.0f);
}

TEST_F(SampleFunctions, ExampleMacdReturnsTheStandInHostsMacd) {
    const std::vector<float> close = {E, 10, 11, 12, 11, 13, 14};
    const tessaryn::standin::CallResult result =
        plugin().Call(Entry("ExampleMACD"), {}, 7, close.data());
    ASSERT_TRUE(result.isArray);
    std::vector<float> expected(close.size());
    tessaryn::standin::ComputeMacd(close.data(), 7, 12, 26, expected.data());
    ExpectSameBits(expected, result.values);
    EXPECT_EQ(result.values[0], E);
    EXPECT_EQ(result.values[1], 0.0f);
    EXPECT_GT(result.values[6], 0.0f);
}

TEST(StandInHost, UnknownBuiltinGivesTheEmptyMarker) {
    tessaryn::standin::CallScope scope(3, nullptr);
    const FormulaValue result = tessaryn::standin::CallBuiltin(scope, "nosuch", 0, nullptr);
    EXPECT_EQ(result.type, kNumberType);
    EXPECT_EQ(result.number, E);
}

TEST(StandInHost, EmptyMarkerHasTheHostsBits) {
    // -1e10 is exactly -9765625 * 2^10, and 9765625 fits in a float's 24 bits, so the marker has
    // one exact pattern and can be compared with ==.
    EXPECT_EQ(tessaryn::testing_support::BitsOf(E), 0xD01502F9u);
    EXPECT_EQ(FloatFromBits(0xD01502F9u), -1e10f);
}

}  // namespace
