// ruxSpline through the function table, as a host calls it.
#include <cmath>
#include <limits>

#include "numeric/CubicSpline.h"
#include "numeric/DoubleArray.h"
#include "standin/CallScope.h"
#include "support/GuardedBuffer.h"
#include "support/SplitMix64.h"
#include "testing_support/Bits.h"
#include "testing_support/LoadedPlugin.h"
#include "testing_support/NumericCopies.h"

namespace {

using tessaryn::numeric::CubicSpline;
using tessaryn::numeric::DoubleArray;

using tessaryn::standin::Argument;
using tessaryn::support::GuardedBuffer;

constexpr float E = EMPTY_VALUE;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Spline goes through the host's Call with a bar count, while RawCall goes straight to the
// routine, so the tests that use RawCall open a CallScope themselves. A services record swapped in
// by UseSiteWithoutArrayLength stays in force until TearDown puts the host's back.
class RuxSpline : public tessaryn::testing_support::LoadedPlugin {
  protected:
    static float Spline(const std::vector<float>& x, const std::vector<float>& y, float n,
                        float t) {
        // The length of x serves as the bar count for both arrays, so x and y must be equally
        // long; n is separate and may be smaller.
        const tessaryn::standin::CallResult result = plugin().Call(
            Entry("ruxSpline"),
            {Argument::Array(x), Argument::Array(y), Argument::Number(n), Argument::Number(t)},
            static_cast<int32_t>(x.size()));
        EXPECT_FALSE(result.isArray);
        EXPECT_EQ(result.record.type, kNumberType);
        return result.record.number;
    }

    // Calls the routine directly on raw pointers, for arrays the host could not describe.
    static FormulaValue RawCall(const float* x, const float* y, float n, float t) {
        FormulaValue args[4] = {};
        args[0].array = const_cast<float*>(x);
        args[1].array = const_cast<float*>(y);
        args[2] = NumberValue(n);
        args[3] = NumberValue(t);
        return Entry("ruxSpline").routine(4, args);
    }

    static void UseSiteWithoutArrayLength() {
        // A local copy that dies on return, so the plug-in has to copy the record during
        // SetSiteInterface and not keep the pointer.
        SiteInterface site = tessaryn::standin::HostSite();
        site.ArrayLength = nullptr;
        plugin().Exports().SetSiteInterface(&site);
    }
};

struct SplineCase {
    const char* what;
    std::vector<float> x, y;
    float n;
    std::vector<std::pair<float, float>> tAndValue;
};

TEST_F(RuxSpline, NaturalSplineValues) {
    // The second derivative is 0 at both ends and -3 at x = 1, so on [0, 1] the curve is 1.5t -
    // 0.5t^3, and t = 0.5 gives 0.75 - 0.0625 = 11/16. Outside the points it goes on as a straight
    // line with the end slope: 1.5 at x = 0 gives -1.5 at t = -1, where the cubic would give -1.
    const std::vector<std::pair<float, float>> threePoints = {
        {0.5f, 11.0f / 16}, {1.5f, 11.0f / 16}, {1, 1}, {0, 0}, {2, 0}, {-1, -1.5f}, {3, -1.5f}};
    // For the uneven points the inner second derivatives are -9/4 and 9/4. The slope at both ends
    // is then 11/8, so t = 5 gives 1 + 11/8 = 19/8.
    const SplineCase cases[] = {
        {"three of four points", {0, 1, 2, 7}, {0, 1, 0, 9}, 3, threePoints},
        {"n 3.9 is 3", {0, 1, 2, 7}, {0, 1, 0, 9}, 3.9f, threePoints},
        {"elements beyond n have no effect",
         {0, 1, 2, kNaN, E},
         {0, 1, 0, kInf, kNaN},
         3,
         threePoints},
        {"two points give the straight line", {0, 1}, {0, 2}, 2, {{0.5f, 1}, {-1, -2}, {3, 6}}},
        {"uneven points",
         {0, 1, 3, 4},
         {0, 1, 0, 1},
         4,
         {{0.5f, 41.0f / 64},
          {2, 0.5f},
          {3.5f, 23.0f / 64},
          {-1, -11.0f / 8},
          {5, 19.0f / 8},
          {0, 0},
          {1, 1},
          {3, 0},
          {4, 1}}},
        {"the empty marker is a number",
         {0, 1, 2},
         {0, E, 0},
         3,
         {{1, E}, {0.5f, static_cast<float>(-1e10 * 11 / 16)}}},
    };
    for (const SplineCase& c : cases) {
        for (const auto& [t, value] : c.tAndValue) {
            SCOPED_TRACE(std::string(c.what) + ", t = " + std::to_string(t));
            EXPECT_SAME_BITS(value, Spline(c.x, c.y, c.n, t));
        }
    }
}

TEST_F(RuxSpline, NaNAbscissaGivesNaN) {
    // Only NaN-ness is checked, since the sign and payload of the NaN are not part of the
    // contract.
    EXPECT_TRUE(std::isnan(Spline({0, 1, 2}, {0, 1, 0}, 3, kNaN)));
}

TEST_F(RuxSpline, EqualAbscissaeGiveNaNUndetected) {
    // The zero width between the two 1s spoils the whole curve: t = 0.5 lies in the sound interval
    // [0, 1], yet its value is NaN too.
    EXPECT_TRUE(std::isnan(Spline({0, 1, 1, 2}, {0, 1, 2, 3}, 4, 0.5f)));
}

// The reference: the numerical core called directly with the same widened points.
float DirectSpline(const std::vector<float>& x, const std::vector<float>& y, size_t n, float t) {
    DoubleArray xs = tessaryn::testing_support::Zeros(n);
    DoubleArray ys = tessaryn::testing_support::Zeros(n);
    for (size_t k = 0; k < n; ++k) {
        xs[k] = x[k];
        ys[k] = y[k];
    }
    CubicSpline spline;
    EXPECT_TRUE(spline.Build(xs, ys));
    // Evaluated in double and narrowed once at the end; rounding at any other point could change
    // the last bit, which the comparison would report.
    return static_cast<float>(spline.Evaluate(t));
}

TEST_F(RuxSpline, MatchesTheNumericalCoreOnRandomPoints) {
    tessaryn::support::SplitMix64 random(4);
    for (int round = 0; round < 100; ++round) {
        const size_t length = 2 + random.Below(60);
        std::vector<float> x(length);
        std::vector<float> y(length);
        float abscissa = static_cast<float>(random.Uniform(-100, 100));
        for (size_t k = 0; k < length; ++k) {
            // Steps of at least 0.01 keep x strictly increasing even after rounding: the values
            // stay below about 410, where neighbouring floats are some 0.00003 apart.
            abscissa += static_cast<float>(random.Uniform(0.01, 5));
            x[k] = abscissa;
            y[k] = static_cast<float>(random.Uniform(-1e3, 1e3));
        }
        // n runs from 2 to length, so in many rounds the arrays hold points that the routine must
        // ignore.
        const size_t n = 2 + random.Below(static_cast<uint32_t>(length - 1));
        for (int probe = 0; probe < 5; ++probe) {
            // Up to 10 beyond either end, so that the straight continuations are compared as well.
            const float t = static_cast<float>(random.Uniform(x[0] - 10, x[n - 1] + 10));
            SCOPED_TRACE("round " + std::to_string(round) + ", n " + std::to_string(n));
            // The added 0.25 must be cut off: 7.25 means 7 points.
            EXPECT_SAME_BITS(DirectSpline(x, y, n, t),
                             Spline(x, y, static_cast<float>(n) + 0.25f, t));
        }
        // At the first abscissa the value is the first ordinate, exactly.
        EXPECT_SAME_BITS(y[0], Spline(x, y, static_cast<float>(n), x[0]));
    }
}

// Point counts outside the limits. Null arrays make any read of them fault.
const float kOutsideLimits[] = {kNaN, kInf, -kInf, -1,   -7.5f, 0x1p61f,  0x1p64f, 0x1p31f,
                                3e9f, 0,    1,     1.9f, -0.5f, -0x1p63f, E,       -0x1p-149f};

TEST_F(RuxSpline, PointCountsOutsideTheLimitsGiveTheEmptyMarkerAndReadNothing) {
    // The order matters: once ArrayLength is taken away it stays away for the rest of the test.
    for (bool withArrayLength : {true, false}) {
        if (!withArrayLength) {
            UseSiteWithoutArrayLength();
        }
        tessaryn::standin::CallScope scope(1000, nullptr);
        for (float n : kOutsideLimits) {
            SCOPED_TRACE("n = " + tessaryn::testing_support::Hex(n) +
                         (withArrayLength ? " with ArrayLength" : " without ArrayLength"));
            const FormulaValue result = RawCall(nullptr, nullptr, n, 0.5f);
            EXPECT_EQ(result.type, kNumberType);
            EXPECT_SAME_BITS(E, result.number);
        }
    }
}

TEST_F(RuxSpline, NeverReadsPastTheHostsArrays) {
    constexpr int32_t kLength = 5;
    GuardedBuffer x(kLength * sizeof(float));
    GuardedBuffer y(kLength * sizeof(float));
    for (int32_t k = 0; k < kLength; ++k) {
        x.as<float>()[k] = static_cast<float>(k);
        y.as<float>()[k] = static_cast<float>(k * k);
    }
    tessaryn::standin::CallScope scope(kLength, nullptr);
    // One point more than the host's five bars is already refused as a whole; the count is not cut
    // down to five.
    EXPECT_SAME_BITS(E, RawCall(x.as<float>(), y.as<float>(), kLength + 1, 2).number);
    EXPECT_SAME_BITS(E, RawCall(x.as<float>(), y.as<float>(), 1e9f, 2).number);
    // The whole array is within the limits.
    const float all = RawCall(x.as<float>(), y.as<float>(), kLength, 2).number;
    EXPECT_SAME_BITS(DirectSpline({0, 1, 2, 3, 4}, {0, 1, 4, 9, 16}, kLength, 2), all);
}

TEST_F(RuxSpline, WithoutArrayLengthTheCountIsTrusted) {
    UseSiteWithoutArrayLength();
    const std::vector<float> x = {0, 1, 2, 7};
    const std::vector<float> y = {0, 1, 0, 9};
    // The scope reports one bar, which the routine does not ask for.
    tessaryn::standin::CallScope scope(1, nullptr);
    // Three points against a reported single bar would give the empty marker if the routine asked;
    // 11/16 shows that it did not.
    EXPECT_SAME_BITS(11.0f / 16, RawCall(x.data(), y.data(), 3, 0.5f).number);
}

TEST_F(RuxSpline, ResultsBeyondTheSingleRangeBecomeInfinite) {
    // The line's slope of 3e38 times 1e10 is 3e48, finite in double but beyond the largest float,
    // about 3.4e38, so the infinity arises only when the result is narrowed.
    EXPECT_SAME_BITS(kInf, Spline({0, 1}, {0, 3e38f}, 2, 1e10f));
    EXPECT_SAME_BITS(-kInf, Spline({0, 1}, {0, 3e38f}, 2, -1e10f));
}

}  // namespace
