// CubicSpline: exact splines for each kind of end and continuation, the NaN paths, rebuilding,
// and agreement with an independently written natural spline.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "numeric/BandMatrix.h"
#include "numeric/CubicSpline.h"
#include "numeric/detail/FusedSplineBuild.h"
#include "support/SplitMix64.h"
#include "testing_support/Bits.h"
#include "testing_support/NumericCopies.h"

namespace {

using tessaryn::numeric::BandMatrix;
using tessaryn::numeric::BoundaryKind;
using tessaryn::numeric::CubicSpline;
using tessaryn::numeric::DoubleArray;

using tessaryn::support::SplitMix64;

// Checks a cubic spline class at several levels of strictness. Hand-worked splines and the results
// of a step-by-step build must match bit for bit, while a parabola and a separately written
// natural spline need only agree within a small tolerance. A typical test sets the two ends and
// the outside rule, calls Build, and then reads the coefficient arrays or evaluates points inside
// and outside the knots. The helpers here turn plain vectors into the array type the spline takes
// and compare results entry by entry. Random tests start from fixed seeds, so a failing round can
// be repeated.
DoubleArray Array(const std::vector<double>& values) {
    DoubleArray array = tessaryn::testing_support::Zeros(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        array[i] = values[i];
    }
    return array;
}

// A failed size check returns from this helper alone: the calling test carries on, and its
// remaining comparisons still run.
void ExpectSameBits(const std::vector<double>& expected, const DoubleArray& actual,
                    const char* name) {
    // Sizes come first because the loop indexes actual by the length of expected.
    ASSERT_EQ(expected.size(), actual.Size()) << name;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_SAME_BITS_OR_NAN(expected[i], actual[i]) << name << "[" << i << "]";
    }
}

// Compares the stored points, the three coefficient arrays and the left continuation, so two
// splines that pass would evaluate from the same data. The settings for the ends are not compared.
void ExpectSameSpline(const CubicSpline& expected, const CubicSpline& actual) {
    const auto same = [](const DoubleArray& e, const DoubleArray& a, const char* name) {
        ExpectSameBits(std::vector<double>(e.Data(), e.Data() + e.Size()), a, name);
    };
    same(expected.KnotX(), actual.KnotX(), "knotX");
    same(expected.KnotY(), actual.KnotY(), "knotY");
    same(expected.CubicCoef(), actual.CubicCoef(), "a");
    same(expected.QuadCoef(), actual.QuadCoef(), "b");
    same(expected.LinearCoef(), actual.LinearCoef(), "c");
    EXPECT_SAME_BITS(expected.LeftQuad(), actual.LeftQuad());
    EXPECT_SAME_BITS(expected.LeftLinear(), actual.LeftLinear());
}

// n points: abscissae from a start in [-10, 10) on by steps in [minStep, maxStep), ordinates
// in [-yBound, yBound).
void RandomPoints(SplitMix64& random, size_t n, double yBound, double minStep, double maxStep,
                  std::vector<double>& x, std::vector<double>& y) {
    x.resize(n);
    y.resize(n);
    // One draw fixes the start and each point then takes two more. Adding, dropping or reordering
    // a draw changes all the data that follows from the same seed.
    double position = random.Uniform(-10.0, 10.0);
    for (size_t i = 0; i < n; ++i) {
        x[i] = position;
        y[i] = random.Uniform(-yBound, yBound);
        // Callers pass a positive minStep, which keeps the abscissae strictly increasing. The step
        // drawn after the last point goes unused but still advances the generator.
        position += random.Uniform(minStep, maxStep);
    }
}

// The kind decides what value means: a first derivative for SlopeGiven, otherwise a second
// derivative. A second derivative of 2.0 gives a quadratic coefficient of 1, as in the t squared
// cases.
struct End {
    BoundaryKind kind;
    double value;
};
// With no curvature at an end, the quadratic term of the continuation is zero, so the spline goes
// on as a straight line even when linearOutside is false.
constexpr End kNatural{BoundaryKind::SecondDerivativeGiven, 0.0};

// Entry i of a, b and c belongs to the piece starting at x[i], with value y[i] + c*d + b*d^2 +
// a*d^3 for d = t - x[i]. In the natural three-point case, t = 1.5 uses entry 1 with d = 0.5: 1 +
// 0 - 0.375 + 0.0625 = 11/16. The last entry has no piece of its own and describes the
// continuation to the right.
struct ExactCase {
    const char* name;
    std::vector<double> x, y;
    End left, right;
    // When true, the quadratic term is dropped on both sides: for t squared on 0 to 2, the value
    // at 3 becomes 4 + 4*1 = 8 rather than 9.
    bool linearOutside;
    std::vector<double> a, b, c;
    // The continuation below x[0] has its own pair, because b[0] must keep its value for the first
    // piece even where the outside is linear.
    double leftQuad, leftLinear;
    std::vector<std::pair<double, double>> values;  // (t, spline at t)
};

// Every number here is exact, so the spline must hit it to the last bit.
const ExactCase kExactCases[] = {
    {"two points: a straight line, also outside",
     {0, 1},
     {0, 2},
     kNatural,
     kNatural,
     false,
     {0, 0},
     {0, 0},
     {2, 2},
     0.0,
     2.0,
     {{0.5, 1.0}, {-1.0, -2.0}, {3.0, 6.0}, {0.0, 0.0}, {1.0, 2.0}}},
    {"three points, natural",
     {0, 1, 2},
     {0, 1, 0},
     kNatural,
     kNatural,
     false,
     {-0.5, 0.5, 0},
     {0, -1.5, 0},
     {1.5, 0, -1.5},
     0.0,
     1.5,
     {{0.5, 11.0 / 16}, {1.5, 11.0 / 16}, {1.0, 1.0}, {2.0, 0.0}, {-1.0, -1.5}, {3.0, -1.5}}},
    {"four uneven points, natural",
     {0, 1, 3, 4},
     {0, 1, 0, 1},
     kNatural,
     kNatural,
     false,
     {-3.0 / 8, 3.0 / 8, -3.0 / 8, 0},
     {0, -9.0 / 8, 9.0 / 8, 0},
     {11.0 / 8, 0.25, 0.25, 11.0 / 8},
     0.0,
     11.0 / 8,
     {{0.5, 41.0 / 64},
      {2.0, 0.5},
      {3.5, 23.0 / 64},
      {-1.0, -11.0 / 8},
      {5.0, 19.0 / 8},
      {0.0, 0.0},
      {1.0, 1.0},
      {3.0, 0.0},
      {4.0, 1.0}}},
    {"t squared from second derivatives, quadratic outside",
     {0, 1, 2},
     {0, 1, 4},
     {BoundaryKind::SecondDerivativeGiven, 2.0},
     {BoundaryKind::SecondDerivativeGiven, 2.0},
     false,
     {0, 0, 0},
     {1, 1, 1},
     {0, 2, 4},
     1.0,
     0.0,
     {{1.5, 2.25}, {-1.0, 1.0}, {3.0, 9.0}}},
    {"t squared from second derivatives, linear outside",
     {0, 1, 2},
     {0, 1, 4},
     {BoundaryKind::SecondDerivativeGiven, 2.0},
     {BoundaryKind::SecondDerivativeGiven, 2.0},
     true,
     {0, 0, 0},
     {1, 1, 0},
     {0, 2, 4},
     0.0,
     0.0,
     {{1.5, 2.25}, {-1.0, 0.0}, {3.0, 8.0}}},
    {"slope given at the left end",
     {0, 1},
     {0, 1},
     {BoundaryKind::SlopeGiven, 0.0},
     kNatural,
     false,
     {-0.5, 0},
     {1.5, 0},
     {0, 1.5},
     1.5,
     0.0,
     {{0.5, 5.0 / 16}, {-1.0, 1.5}, {2.0, 2.5}}},
};

TEST(CubicSpline, ExactSplinesToTheLastBit) {
    for (const ExactCase& c : kExactCases) {
        SCOPED_TRACE(c.name);
        CubicSpline spline;
        // The ends and the outside rule go in before Build, since the equations and the last
        // coefficients depend on them.
        spline.SetLeftEnd(c.left.kind, c.left.value);
        spline.SetRightEnd(c.right.kind, c.right.value);
        spline.SetLinearOutside(c.linearOutside);
        EXPECT_TRUE(spline.Build(Array(c.x), Array(c.y)));
        ExpectSameBits(c.a, spline.CubicCoef(), "a");
        ExpectSameBits(c.b, spline.QuadCoef(), "b");
        ExpectSameBits(c.c, spline.LinearCoef(), "c");
        EXPECT_SAME_BITS(c.leftQuad, spline.LeftQuad());
        EXPECT_SAME_BITS(c.leftLinear, spline.LeftLinear());
        for (const auto& [t, value] : c.values) {
            EXPECT_SAME_BITS(value, spline.Evaluate(t)) << "at t = " << t;
        }
    }
}

// At a knot x[k], k >= 1, the spline is piece k - 1 at its right end, which meets y[k] only up
// to rounding; the piece to the right, or the continuation at the last knot, would give y[k]
// exactly. These points are chosen so that the two differ in their last bits.
TEST(CubicSpline, AtAKnotTheValueIsThatOfThePieceOnItsLeft) {
    CubicSpline spline;
    EXPECT_TRUE(spline.Build(Array({0, 1, 3, 4}), Array({0.3, -0.7, 0.2, 0.9})));
    const std::pair<double, double> cases[] = {
        {0.0, 0.3},                   // the first knot: piece 0 at d = 0
        {3.0, 0x1.9999999999998p-3},  // piece 1 at its right end; piece 2 would give 0.2
        {4.0, 0x1.cccccccccccccp-1},  // piece 2 at its right end; the continuation, 0.9
    };
    // The double nearest 0.2 ends in ...9a in hexadecimal, two units in the last place above the
    // value expected at t = 3. Changing which piece owns a knot therefore fails here, although a
    // tolerance would hide it.
    for (const auto& [t, value] : cases) {
        EXPECT_SAME_BITS(value, spline.Evaluate(t)) << "at t = " << t;
    }
}

// The points lie on t squared, whose slope 2t is -2 at t = -1 and 6 at t = 3. A cubic spline with
// those end slopes is the parabola itself, inside and outside; the uneven steps and the thirds in
// the equations leave rounding, hence the tolerance.
TEST(CubicSpline, SlopesGivenAtBothEndsReproduceAParabola) {
    CubicSpline spline;
    spline.SetLeftEnd(BoundaryKind::SlopeGiven, -2.0);
    spline.SetRightEnd(BoundaryKind::SlopeGiven, 6.0);
    EXPECT_TRUE(spline.Build(Array({-1, 0.5, 1, 3}), Array({1, 0.25, 1, 9})));
    for (const double t : {-2.0, -1.0, 0.0, 0.75, 2.0, 3.0, 4.0}) {
        EXPECT_NEAR(t * t, spline.Evaluate(t), 1e-14) << "at t = " << t;
    }
    // The last linear coefficient is the slope at the last knot, so it must give back the slope
    // that was set there.
    EXPECT_NEAR(6.0, spline.LinearCoef()[3], 1e-14);
}

TEST(CubicSpline, NaNWhereTheArithmeticGivesIt) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CubicSpline never;
    // A spline that was never built has no points, and answers NaN.
    EXPECT_TRUE(std::isnan(never.Evaluate(0.0)));

    CubicSpline spline;
    EXPECT_TRUE(spline.Build(Array({0, 1, 2}), Array({0, 1, 0})));
    EXPECT_TRUE(std::isnan(spline.Evaluate(nan)));

    // Equal neighbouring abscissae divide by zero; the NaNs reach every piece through the solve.
    CubicSpline repeated;
    // Build still returns true here. The step from 1 to 1 makes the slope 1/0 infinite and the
    // matrix entry beside it zero; zero times infinity in the solve is NaN, and back substitution
    // carries it even to the natural end, where 0 * NaN is added in.
    EXPECT_TRUE(repeated.Build(Array({0, 1, 1, 2}), Array({0, 1, 2, 3})));
    for (const double t : {-1.0, 0.0, 0.5, 1.0, 1.5, 2.0, 3.0}) {
        EXPECT_TRUE(std::isnan(repeated.Evaluate(t))) << "at t = " << t;
    }
}

TEST(CubicSpline, RebuildEqualsAFreshBuild) {
    const DoubleArray x = Array({0, 0.5, 2, 2.25, 4});
    const DoubleArray y = Array({1, -1, 3, 2, 0});
    CubicSpline fresh;
    fresh.SetLeftEnd(BoundaryKind::SlopeGiven, 0.5);
    fresh.SetLinearOutside(true);
    EXPECT_TRUE(fresh.Build(x, y));

    // A longer earlier build with other settings leaves nothing behind.
    CubicSpline reused;
    // Seven points before five: a stale tail, an old size or the earlier natural left end would
    // show up in the comparison.
    EXPECT_TRUE(reused.Build(Array({0, 1, 2, 3, 4, 5, 6}), Array({6, 5, 4, 3, 2, 1, 9})));
    reused.SetLeftEnd(BoundaryKind::SlopeGiven, 0.5);
    reused.SetLinearOutside(true);
    EXPECT_TRUE(reused.Build(x, y));
    ExpectSameSpline(fresh, reused);
}

TEST(CubicSpline, BuildingFromArraysGivenUpEqualsBuildingFromCopies) {
    const DoubleArray x = Array({-3, -1, 0.5, 2, 2.25, 7});
    // One ordinate more than there are abscissae, which Build accepts; the surplus must be treated
    // alike on both routes.
    const DoubleArray y = Array({2, 1, -1, 3, 2, 0, 42});
    for (bool linearOutside : {false, true}) {
        CubicSpline copied;
        copied.SetRightEnd(BoundaryKind::SlopeGiven, -0.75);
        copied.SetLinearOutside(linearOutside);
        EXPECT_TRUE(copied.Build(x, y));
        CubicSpline adopted;
        adopted.SetRightEnd(BoundaryKind::SlopeGiven, -0.75);
        adopted.SetLinearOutside(linearOutside);
        // Fresh copies are given up in each round, because x and y are needed again for the next
        // setting.
        DoubleArray xGivenUp = tessaryn::testing_support::CopyOf(x);
        DoubleArray yGivenUp = tessaryn::testing_support::CopyOf(y);
        EXPECT_TRUE(adopted.Build(std::move(xGivenUp), std::move(yGivenUp)));
        ExpectSameSpline(copied, adopted);
    }
}

TEST(CubicSpline, BuildCopiesThePoints) {
    DoubleArray x = Array({0, 1, 3, 4});
    DoubleArray y = Array({0, 1, 0, 1, 99});
    CubicSpline spline;
    EXPECT_TRUE(spline.Build(x, y));
    // The surplus fifth ordinate is kept, so KnotY can be longer than KnotX.
    EXPECT_EQ(5u, spline.KnotY().Size());
    x[1] = 2.0;
    y[1] = 7.0;
    // With the original points this is piece 0 of the natural four-point case: -3/8 * 1/8 + 11/8 *
    // 1/2 = 41/64. A spline that shared the caller's arrays would see the new x[1] and y[1].
    EXPECT_SAME_BITS(41.0 / 64, spline.Evaluate(0.5));
}

TEST(CubicSpline, RefusesTooFewPointsAndLeavesTheSplineAsItWas) {
    CubicSpline before;
    CubicSpline spline;
    EXPECT_TRUE(before.Build(Array({0, 1, 2}), Array({0, 1, 0})));
    EXPECT_TRUE(spline.Build(Array({0, 1, 2}), Array({0, 1, 0})));
    const DoubleArray one = Array({1});
    // The refusal is tried with a named array, here the same one for both arguments, and below
    // with temporaries. At least two abscissae are needed, and at least as many ordinates as
    // abscissae.
    EXPECT_FALSE(spline.Build(one, one));
    EXPECT_FALSE(spline.Build(Array({1}), Array({1})));
    EXPECT_FALSE(spline.Build(DoubleArray(), DoubleArray()));
    EXPECT_FALSE(spline.Build(Array({0, 1, 2}), Array({0, 1})));
    // An identically built twin serves as the record of the old state, so a refused Build that had
    // already changed a size or a coefficient would be noticed.
    ExpectSameSpline(before, spline);

    CubicSpline never;
    EXPECT_FALSE(never.Build(Array({1}), Array({1, 2})));
    EXPECT_TRUE(std::isnan(never.Evaluate(1.0)));
}

// Build's steps done one after the other, as they read: the system written through At into a
// band matrix and solved by the general loops, then the pieces in a separate pass.
struct LiteralSpline {
    std::vector<double> a, b, c;
    double leftQuad, leftLinear;
};

// The unknowns are the quadratic coefficients b, half the second derivatives at the knots. The
// solve gives b, and a and c follow from it piece by piece. Since the results are compared by
// bits, the order and grouping of the operations matter: an algebraically equal rewrite can round
// differently and break the comparison.
LiteralSpline BuildLiterally(const std::vector<double>& x, const std::vector<double>& y, End left,
                             End right, bool linearOutside) {
    // Multiplying by this rounded third need not give the same bits as dividing by 3, so the
    // constants are part of what is compared.
    const double third = 0x1.5555555555555p-2;
    const double twoThirds = 0x1.5555555555555p-1;
    const int32_t n = static_cast<int32_t>(x.size());
    const int32_t m = n - 1;
    BandMatrix matrix;
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and this function has
    // to return a spline.
    EXPECT_TRUE(matrix.SetSize(n));
    DoubleArray r = tessaryn::testing_support::Zeros(x.size());
    // Each inner row makes the slopes of the two neighbouring pieces equal at knot i. For points
    // (0,0), (1,1), (2,0) the row is 1/3, 4/3, 1/3 with right side -1 - 1 = -2; natural ends make
    // the outer unknowns zero, so b[1] = -1.5. With two points the loop does not run and only the
    // end rows remain.
    for (int32_t i = 1; i <= n - 2; ++i) {
        matrix.At(i, i - 1) = (x[i] - x[i - 1]) * third;
        matrix.At(i, i) = (x[i + 1] - x[i - 1]) * twoThirds;
        matrix.At(i, i + 1) = (x[i + 1] - x[i]) * third;
        r[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
    }
    double h = x[1] - x[0];
    if (left.kind == BoundaryKind::SecondDerivativeGiven) {
        // The row reads 2*b[0] = value, as the second derivative is twice the quadratic
        // coefficient; the neighbour plays no part.
        matrix.At(0, 0) = 2.0;
        matrix.At(0, 1) = 0.0;
        r[0] = left.value;
    } else {
        // The slope of piece 0 at its start is dy/h - (2*b[0] + b[1])*h/3; setting it to the given
        // value and multiplying by 3 gives this row. For h = 1, dy = 1, slope 0 and a natural
        // right end, 2*b[0] = 3 and b[0] = 1.5.
        matrix.At(0, 0) = 2 * h;
        matrix.At(0, 1) = h;
        r[0] = ((y[1] - y[0]) / h - left.value) * 3.0;
    }
    h = x[m] - x[m - 1];
    if (right.kind == BoundaryKind::SecondDerivativeGiven) {
        matrix.At(m, m) = 2.0;
        matrix.At(m, m - 1) = 0.0;
        r[m] = right.value;
    } else {
        matrix.At(m, m) = 2 * h;
        matrix.At(m, m - 1) = h;
        // The difference is the other way round than at the left end, because the slope at the
        // right end is dy/h plus (b[m-1] + 2*b[m])*h/3.
        r[m] = (right.value - (y[m] - y[m - 1]) / h) * 3.0;
    }
    matrix.Factorize();
    // The inner call, the lower solve, runs first and feeds the upper one; both work from the
    // matrix that Factorize has just prepared.
    const DoubleArray solved = matrix.SolveUpper(matrix.SolveLower(r));
    LiteralSpline s{std::vector<double>(x.size()),
                    std::vector<double>(solved.Data(), solved.Data() + n),
                    std::vector<double>(x.size()), 0.0, 0.0};
    // Each piece needs b at both its ends, so b[m] has to keep its solved value until this loop is
    // done.
    for (int32_t i = 0; i <= m - 1; ++i) {
        h = x[i + 1] - x[i];
        s.a[i] = ((s.b[i + 1] - s.b[i]) * third) / h;
        s.c[i] = (y[i + 1] - y[i]) / h - ((2 * s.b[i] + s.b[i + 1]) * third) * h;
    }
    s.leftQuad = linearOutside ? 0.0 : s.b[0];
    s.leftLinear = s.c[0];
    h = x[m] - x[m - 1];
    s.a[m] = 0.0;
    // The slope of the last piece at its right end, with which the continuation starts. In the
    // natural three-point case it is 3*0.5 + 2*(-1.5) + 0 = -1.5.
    s.c[m] = ((s.a[m - 1] * 3.0) * h) * h + (2 * s.b[m - 1]) * h + s.c[m - 1];
    if (linearOutside) {
        // Cleared only now: in the t squared case, a zero b[2] before the loop would have turned
        // a[1] from 0 into -1/3.
        s.b[m] = 0.0;
    }
    return s;
}

// Build fuses the solve and the pieces into two passes; the bits must be those of the steps
// done one by one, for every kind of end, with and without linear continuation, and through
// the special values where a reordered operation would show.
TEST(CubicSpline, FusedBuildGivesTheBitsOfTheStepsInTurn) {
    SplitMix64 random(0x5eed0004);
    const double specials[] = {0.0, -0.0, 1e-300, 1e300, INFINITY, NAN};
    const BoundaryKind kinds[] = {BoundaryKind::SlopeGiven, BoundaryKind::SecondDerivativeGiven};
    for (int round = 0; round < 64; ++round) {
        // The first 32 rounds have 2 to 7 points, where the end rows dominate; the later ones go
        // up to 201.
        const size_t n = 2 + random.Below(round < 32 ? 6 : 200);
        const bool withSpecials = round % 4 == 3;
        std::vector<double> x(n), y(n);
        double position = random.Uniform(-10.0, 10.0);
        for (size_t i = 0; i < n; ++i) {
            x[i] = position;
            // In ordinary rounds the && stops before the draw, so random numbers are spent on
            // choosing specials only in every fourth round.
            y[i] = withSpecials && random.Below(5) == 0 ? specials[random.Below(6)]
                                                        : random.Uniform(-3.0, 3.0);
            // Now and then a repeated abscissa, dividing by zero.
            position += withSpecials && random.Below(5) == 0 ? 0.0 : random.Uniform(0.01, 2.0);
        }
        // Values inside braces are evaluated from left to right, so the kind is drawn before the
        // value; in plain function arguments the order would be open.
        const End left{kinds[random.Below(2)], random.Uniform(-2.0, 2.0)};
        const End right{kinds[random.Below(2)], random.Uniform(-2.0, 2.0)};
        const bool linearOutside = random.Below(2) == 1;

        CubicSpline spline;
        spline.SetLeftEnd(left.kind, left.value);
        spline.SetRightEnd(right.kind, right.value);
        spline.SetLinearOutside(linearOutside);
        EXPECT_TRUE(spline.Build(Array(x), Array(y)));
        const LiteralSpline expected = BuildLiterally(x, y, left, right, linearOutside);
        SCOPED_TRACE(testing::Message() << "round " << round << ", n " << n);
        ExpectSameBits(expected.a, spline.CubicCoef(), "a");
        ExpectSameBits(expected.b, spline.QuadCoef(), "b");
        ExpectSameBits(expected.c, spline.LinearCoef(), "c");
        // The tolerant form is needed here because an infinite or NaN ordinate, or a repeated
        // abscissa, can make these two NaN.
        EXPECT_SAME_BITS_OR_NAN(expected.leftQuad, spline.LeftQuad());
        EXPECT_SAME_BITS_OR_NAN(expected.leftLinear, spline.LeftLinear());
    }
}

// The build's arrays are taken without zeros, so the build must write every entry before it
// reads it: arrays full of NaNs beforehand must come out as arrays full of zeros do.
TEST(CubicSpline, FusedBuildWritesEveryEntryBeforeReadingIt) {
    namespace detail = tessaryn::numeric::detail;
    SplitMix64 random(0x5eed0005);
    const BoundaryKind kinds[] = {BoundaryKind::SlopeGiven, BoundaryKind::SecondDerivativeGiven};
    // Two points give no inner row and three give a single one, so the passes are tried at their
    // shortest as well as at greater length.
    for (const int32_t n : {2, 3, 4, 17}) {
        std::vector<double> x, y;
        RandomPoints(random, static_cast<size_t>(n), 3.0, 0.01, 2.0, x, y);
        for (const BoundaryKind left : kinds) {
            for (const BoundaryKind right : kinds) {
                for (const bool linearOutside : {false, true}) {
                    const detail::SplineSettings settings{left, 0.5, right, -0.25, linearOutside};
                    // One vector holds the three arrays end to end. For n = 4, index 9 is entry 1
                    // of array 2, which is how the failure message below works it out.
                    std::vector<double> zeros(3 * n, 0.0);
                    std::vector<double> nans(3 * n, std::numeric_limits<double>::quiet_NaN());
                    const auto build = [&](std::vector<double>& arrays) {
                        return detail::FusedSplineBuild(x.data(), y.data(), n, settings,
                                                        arrays.data(), arrays.data() + n,
                                                        arrays.data() + 2 * n);
                    };
                    const detail::LeftContinuation fromZeros = build(zeros);
                    const detail::LeftContinuation fromNans = build(nans);
                    SCOPED_TRACE(testing::Message() << "n " << n << ", ends " << int(left) << " "
                                                    << int(right) << ", linear " << linearOutside);
                    for (int32_t i = 0; i < 3 * n; ++i) {
                        // The points are finite and strictly increasing, so no NaN is due. An
                        // entry left unwritten would stay 0 in one run and NaN in the other.
                        EXPECT_SAME_BITS(zeros[i], nans[i])
                            << "array " << i / n << ", entry " << i % n;
                    }
                    EXPECT_SAME_BITS(fromZeros.quad, fromNans.quad);
                    EXPECT_SAME_BITS(fromZeros.linear, fromNans.linear);
                }
            }
        }
    }
}

// A natural spline written the textbook way, with second derivatives as unknowns and the
// tridiagonal system solved by plain elimination, then evaluated from the two-moment formula.
class TextbookNaturalSpline {
  public:
    // Needs at least two points, because n - 2 is unsigned. Elimination happens while the rows are
    // set up: row i uses row i - 1 in its reduced form, so the rows must go upwards. Row 0 stays
    // 1, 0 with right side 0, and the end moments are never assigned, which keeps them at the
    // natural zero.
    TextbookNaturalSpline(std::vector<double> x, std::vector<double> y)
        : x_(std::move(x)), y_(std::move(y)), moment_(x_.size(), 0.0) {
        const size_t n = x_.size();
        std::vector<double> diag(n, 1.0), upper(n, 0.0), rhs(n, 0.0);
        for (size_t i = 1; i + 1 < n; ++i) {
            const double hl = x_[i] - x_[i - 1];
            const double hr = x_[i + 1] - x_[i];
            const double lowerCoef = hl / 6.0;
            diag[i] = (hl + hr) / 3.0;
            upper[i] = hr / 6.0;
            rhs[i] = (y_[i + 1] - y_[i]) / hr - (y_[i] - y_[i - 1]) / hl;
            const double factor = lowerCoef / diag[i - 1];
            diag[i] -= factor * upper[i - 1];
            rhs[i] -= factor * rhs[i - 1];
        }
        // Stops at 1, which leaves moment 0 alone and keeps the unsigned index from wrapping. For
        // (0,0), (1,1), (2,0) it gives -2 / (2/3) = -3, twice the quadratic coefficient -1.5 of
        // the spline under test.
        for (size_t i = n - 2; i >= 1; --i) {
            moment_[i] = (rhs[i] - upper[i] * moment_[i + 1]) / diag[i];
        }
    }

    double operator()(double t) const {
        const size_t n = x_.size();
        if (t <= x_[0] || t >= x_[n - 1]) {
            // Natural ends: straight lines with the end pieces' slopes.
            const size_t i = t <= x_[0] ? 0 : n - 2;
            const double h = x_[i + 1] - x_[i];
            // In that three-point example the left slope is 1 - 1*(0 - 3)/6 = 1.5, the linear
            // coefficient expected in the exact case.
            const double slopeLeft =
                (y_[i + 1] - y_[i]) / h - h * (2 * moment_[i] + moment_[i + 1]) / 6;
            const double slopeRight =
                (y_[i + 1] - y_[i]) / h + h * (moment_[i] + 2 * moment_[i + 1]) / 6;
            return t <= x_[0] ? y_[0] + slopeLeft * (t - x_[0])
                              : y_[n - 1] + slopeRight * (t - x_[n - 1]);
        }
        size_t i = 0;
        // Both ends were dealt with above, so t lies below the last knot and the search stops in
        // range. At an inner knot it settles on the piece to the left.
        while (x_[i + 1] < t) {
            ++i;
        }
        const double h = x_[i + 1] - x_[i];
        const double left = x_[i + 1] - t;
        const double right = t - x_[i];
        // At t = x[i + 1], left is 0 and right is h, so the moment terms cancel and y[i + 1]
        // remains; the other end works the same way.
        return moment_[i] * left * left * left / (6 * h) +
               moment_[i + 1] * right * right * right / (6 * h) +
               (y_[i] / h - moment_[i] * h / 6) * left +
               (y_[i + 1] / h - moment_[i + 1] * h / 6) * right;
    }

  private:
    std::vector<double> x_, y_, moment_;
};

TEST(CubicSpline, AgreesWithAnIndependentNaturalSpline) {
    SplitMix64 random(0x5eed0003);
    for (int round = 0; round < 40; ++round) {
        const size_t n = 2 + random.Below(60);
        std::vector<double> x, y;
        RandomPoints(random, n, 1.0, 0.5, 1.5, x, y);
        CubicSpline spline;
        EXPECT_TRUE(spline.Build(Array(x), Array(y)));
        const TextbookNaturalSpline reference(x, y);
        for (int probe = 0; probe < 50; ++probe) {
            // Probes reach 2 beyond each end, so the straight continuations are compared too.
            const double t = random.Uniform(x[0] - 2.0, x[n - 1] + 2.0);
            // The two sides use different unknowns and formulas, so they agree only up to
            // rounding; the moderate steps and ordinates keep that small.
            EXPECT_NEAR(reference(t), spline.Evaluate(t), 1e-12)
                << "round " << round << ", n " << n << ", t " << t;
        }
        for (size_t i = 0; i < n; ++i) {
            EXPECT_NEAR(y[i], spline.Evaluate(x[i]), 1e-13) << "knot " << i;
        }
    }
}

}  // namespace
