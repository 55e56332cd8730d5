// BandMatrix: the row-scaled LU without pivoting, its factor arrays, and the tridiagonal route
// against the general loops.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "numeric/BandMatrix.h"
#include "support/SplitMix64.h"
#include "testing_support/Bits.h"
#include "testing_support/NumericCopies.h"

namespace {

using tessaryn::numeric::BandMatrix;
using tessaryn::numeric::DoubleArray;

using tessaryn::support::SplitMix64;

DoubleArray Array(std::initializer_list<double> values) {
    DoubleArray array = tessaryn::testing_support::Zeros(values.size());
    size_t i = 0;
    for (const double value : values) {
        array[i++] = value;
    }
    return array;
}

void ExpectSameBits(const DoubleArray& expected, const DoubleArray& actual) {
    ASSERT_EQ(expected.Size(), actual.Size());
    for (size_t i = 0; i < expected.Size(); ++i) {
        EXPECT_SAME_BITS_OR_NAN(expected[i], actual[i]) << "at index " << i;
    }
}

void ExpectSameArrays(const BandMatrix& expected, const BandMatrix& actual) {
    ASSERT_EQ(expected.UpperWidth(), actual.UpperWidth());
    ASSERT_EQ(expected.LowerWidth(), actual.LowerWidth());
    for (int32_t d = 0; d <= expected.UpperWidth(); ++d) {
        ExpectSameBits(expected.UpperDiagonal(d), actual.UpperDiagonal(d));
    }
    for (int32_t d = 0; d <= expected.LowerWidth(); ++d) {
        ExpectSameBits(expected.LowerDiagonal(d), actual.LowerDiagonal(d));
    }
}

// 4 on the diagonal and 1 beside it.
BandMatrix SmallTridiagonal() {
    BandMatrix matrix;
    EXPECT_TRUE(matrix.SetSize(3));
    for (int32_t i = 0; i < 3; ++i) {
        matrix.At(i, i) = 4.0;
        if (i > 0) {
            matrix.At(i, i - 1) = 1.0;
        }
        if (i < 2) {
            matrix.At(i, i + 1) = 1.0;
        }
    }
    return matrix;
}

TEST(BandMatrix, EmptyMatrixSolvesToAnEmptyArray) {
    BandMatrix unsized;
    EXPECT_EQ(0, unsized.Size());
    EXPECT_EQ(0u, unsized.Solve(DoubleArray()).Size());
    BandMatrix sized;
    EXPECT_TRUE(sized.SetSize(0));
    EXPECT_EQ(0u, sized.Solve(DoubleArray()).Size());
    EXPECT_TRUE(sized.SetSize(0, 2, 3));
    EXPECT_EQ(0u, sized.Solve(DoubleArray()).Size());
}

TEST(BandMatrix, RowScalingRoundsBeforeTheSolve) {
    for (const int32_t width : {1, 2}) {
        BandMatrix matrix;
        EXPECT_TRUE(matrix.SetSize(1, width, width));
        matrix.At(0, 0) = 49.0;
        const DoubleArray x = matrix.Solve(Array({49.0}));
        ASSERT_EQ(1u, x.Size());
        // (1 / 49) * 49 is the largest double below 1.0, and U's diagonal is exactly 1.0.
        EXPECT_SAME_BITS(0x1.fffffffffffffp-1, x[0]) << "width " << width;
        EXPECT_SAME_BITS(1.0, matrix.At(0, 0));
        EXPECT_SAME_BITS(1.0 / 49.0, matrix.SavedReciprocal(0));
    }
}

TEST(BandMatrix, TridiagonalFactorsLandInTheBandStorage) {
    BandMatrix matrix = SmallTridiagonal();
    const DoubleArray b = Array({5.0, 6.0, 5.0});
    ExpectSameBits(Array({1.0, 1.0, 1.0}), matrix.Solve(b));

    ExpectSameBits(Array({1.0, 15.0 / 16.0, 0x1.ddddddddddddep-1}), matrix.UpperDiagonal(0));
    ExpectSameBits(Array({0.25, 0.25, 0.0}), matrix.UpperDiagonal(1));
    ExpectSameBits(Array({0.25, 0.25, 0.25}), matrix.LowerDiagonal(0));
    ExpectSameBits(Array({0.0, 0.25, 0x1.1111111111111p-2}), matrix.LowerDiagonal(1));

    // The factors serve further right-hand sides; Solve factorizes the factors again, which
    // solves another system (values checked against a separate transcription of the loops).
    ExpectSameBits(Array({1.0, 1.0, 1.0}), matrix.SolveUpper(matrix.SolveLower(b)));
    const DoubleArray again = matrix.Solve(b);
    ExpectSameBits(Array({0x1.f82d82d82d82dp+1, 0x1.0fa4fa4fa4fa6p+2, 0x1.093e93e93e93ep+2}),
                   again);
}

TEST(BandMatrix, ZeroDiagonalGivesNaNWithoutError) {
    BandMatrix matrix;
    EXPECT_TRUE(matrix.SetSize(2));
    matrix.At(0, 1) = 1.0;
    matrix.At(1, 0) = 1.0;
    const DoubleArray x = matrix.Solve(Array({1.0, 1.0}));
    ASSERT_EQ(2u, x.Size());
    EXPECT_TRUE(std::isnan(x[0]));
    EXPECT_TRUE(std::isnan(x[1]));
}

// Each sum of the solves starts at 0.0, and 0.0 + (-0.0) is +0.0: so a row whose scaled b is
// -0.0 and whose product term is -0.0 solves to -0.0, where subtracting the product alone would
// give +0.0. Both routes must keep that sign, forward (row 1) and back (row 0).
TEST(BandMatrix, SolvesKeepTheSignOfAZeroAsTheSumsFromZeroGiveIt) {
    const auto lowerTriangle = [] {
        BandMatrix matrix;
        EXPECT_TRUE(matrix.SetSize(2));
        matrix.At(0, 0) = 1.0;
        matrix.At(1, 0) = 1.0;
        matrix.At(1, 1) = 1.0;
        return matrix;
    };
    const DoubleArray b = Array({-0.0, -0.0});
    BandMatrix tridiagonal = lowerTriangle();
    const DoubleArray swept = tridiagonal.Solve(b);
    BandMatrix general = lowerTriangle();
    general.Factorize();
    const DoubleArray looped = general.SolveUpper(general.SolveLower(b));
    for (const DoubleArray* x : {&swept, &looped}) {
        ASSERT_EQ(2u, x->Size());
        EXPECT_SAME_BITS(-0.0, (*x)[0]);
        EXPECT_SAME_BITS(-0.0, (*x)[1]);
    }
}

TEST(BandMatrix, ReadsOnlyTheFirstNEntriesOfB) {
    BandMatrix matrix = SmallTridiagonal();
    ExpectSameBits(Array({1.0, 1.0, 1.0}), matrix.Solve(Array({5.0, 6.0, 5.0, 1e300, NAN})));
    BandMatrix general = SmallTridiagonal();
    general.Factorize();
    const DoubleArray longB = Array({5.0, 6.0, 5.0, NAN});
    ExpectSameBits(Array({1.0, 1.0, 1.0}), general.SolveUpper(general.SolveLower(longB)));
}

TEST(BandMatrix, SetSizeKeepsTheValuesThatRemain) {
    BandMatrix matrix = SmallTridiagonal();
    matrix.At(1, 1) = 7.0;
    EXPECT_TRUE(matrix.SetSize(2));
    EXPECT_EQ(2, matrix.Size());
    EXPECT_SAME_BITS(7.0, matrix.At(1, 1));
    EXPECT_SAME_BITS(1.0, matrix.At(0, 1));
    EXPECT_SAME_BITS(1.0, matrix.At(1, 0));

    EXPECT_TRUE(matrix.SetSize(4, 2, 1));
    EXPECT_EQ(4, matrix.Size());
    EXPECT_EQ(2, matrix.UpperWidth());
    EXPECT_EQ(1, matrix.LowerWidth());
    EXPECT_SAME_BITS(7.0, matrix.At(1, 1));
    EXPECT_SAME_BITS(0.0, matrix.At(1, 3));
    EXPECT_SAME_BITS(0.0, matrix.At(3, 3));

    // A negative size is refused: the widths change, but no entry does.
    EXPECT_FALSE(matrix.SetSize(-1));
    EXPECT_EQ(1, matrix.UpperWidth());
    EXPECT_EQ(4, matrix.Size());
    EXPECT_SAME_BITS(7.0, matrix.At(1, 1));
}

// The same algorithm on a full n x n matrix, written without band indexing: row scaling,
// elimination over every row below and every column right of the pivot, full sums. Outside the
// band the extra terms are exact zeros, so for finite data it gives the band code's bits.
struct DenseSystem {
    int32_t n;
    std::vector<double> a;  // row-major
    std::vector<double> reciprocal;

    double& operator()(int32_t i, int32_t j) { return a[static_cast<size_t>(i * n + j)]; }

    std::vector<double> Solve(const std::vector<double>& b) {
        reciprocal.assign(static_cast<size_t>(n), 0.0);
        for (int32_t i = 0; i < n; ++i) {
            reciprocal[i] = 1.0 / (*this)(i, i);
            for (int32_t j = 0; j < n; ++j) {
                (*this)(i, j) = reciprocal[i] * (*this)(i, j);
            }
            (*this)(i, i) = 1.0;
        }
        for (int32_t k = 0; k < n; ++k) {
            for (int32_t i = k + 1; i < n; ++i) {
                const double m = (*this)(i, k) / (*this)(k, k);
                (*this)(i, k) = m;
                for (int32_t j = k + 1; j < n; ++j) {
                    (*this)(i, j) = (*this)(i, j) - m * (*this)(k, j);
                }
            }
        }
        std::vector<double> y(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            double s = 0.0;
            for (int32_t j = 0; j < i; ++j) {
                s = s + (*this)(i, j) * y[j];
            }
            y[i] = reciprocal[i] * b[i] - s;
        }
        std::vector<double> x(static_cast<size_t>(n));
        for (int32_t i = n - 1; i >= 0; --i) {
            double s = 0.0;
            for (int32_t j = i + 1; j < n; ++j) {
                s = s + (*this)(i, j) * x[j];
            }
            x[i] = (y[i] - s) / (*this)(i, i);
        }
        return x;
    }
};

TEST(BandMatrix, GeneralBandMatchesADenseReference) {
    struct Shape {
        int32_t n, upper, lower;
    };
    SplitMix64 random(0x5eed0001);
    for (const Shape shape : {Shape{9, 2, 1}, Shape{12, 1, 3}, Shape{10, 3, 2}, Shape{3, 4, 4},
                              Shape{7, 0, 2}, Shape{6, 2, 0}}) {
        BandMatrix band;
        EXPECT_TRUE(band.SetSize(shape.n, shape.upper, shape.lower));
        DenseSystem dense{shape.n, std::vector<double>(static_cast<size_t>(shape.n * shape.n)), {}};
        for (int32_t i = 0; i < shape.n; ++i) {
            for (int32_t j = std::max(0, i - shape.lower);
                 j <= std::min(shape.n - 1, i + shape.upper); ++j) {
                // Diagonally dominant, so the pivots stay well away from zero.
                const double value = i == j ? random.Uniform(8.0, 12.0) : random.Uniform(-1.0, 1.0);
                band.At(i, j) = value;
                dense(i, j) = value;
            }
        }
        DoubleArray b = tessaryn::testing_support::Zeros(static_cast<size_t>(shape.n));
        std::vector<double> denseB(static_cast<size_t>(shape.n));
        for (int32_t i = 0; i < shape.n; ++i) {
            b[i] = denseB[i] = random.Uniform(-5.0, 5.0);
        }

        const DoubleArray x = band.Solve(b);
        const std::vector<double> expected = dense.Solve(denseB);
        SCOPED_TRACE(testing::Message()
                     << "n " << shape.n << ", u " << shape.upper << ", l " << shape.lower);
        ASSERT_EQ(static_cast<size_t>(shape.n), x.Size());
        for (int32_t i = 0; i < shape.n; ++i) {
            EXPECT_SAME_BITS(expected[i], x[i]) << "x[" << i << "]";
            EXPECT_SAME_BITS(dense.reciprocal[i], band.SavedReciprocal(i));
            for (int32_t j = std::max(0, i - shape.lower);
                 j <= std::min(shape.n - 1, i + shape.upper); ++j) {
                EXPECT_SAME_BITS(dense(i, j), band.At(i, j)) << "(" << i << ", " << j << ")";
            }
        }
    }
}

// Solve's one-pass tridiagonal route against Factorize, SolveLower and SolveUpper, which always
// run the general loops: the same solution and the same arrays, spare entries included. The
// cases include zero pivots and signed zeros, where a reordered operation would show.
TEST(BandMatrix, TridiagonalRouteGivesTheGeneralLoopsBits) {
    SplitMix64 random(0x5eed0002);
    const double specials[] = {0.0, -0.0, 1.0, -1.0, INFINITY, NAN, 1e-300, 3.0};
    for (int32_t n = 1; n <= 40; ++n) {
        const bool withSpecials = n % 3 == 0;
        BandMatrix fast;
        EXPECT_TRUE(fast.SetSize(n));
        DoubleArray b = tessaryn::testing_support::Zeros(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            for (int32_t j = std::max(0, i - 1); j <= std::min(n - 1, i + 1); ++j) {
                const bool special = withSpecials && random.Below(4) == 0;
                fast.At(i, j) = special ? specials[random.Below(8)] : random.Uniform(-2.0, 2.0);
            }
            b[i] = withSpecials && random.Below(4) == 0 ? specials[random.Below(8)]
                                                        : random.Uniform(-9.0, 9.0);
        }
        BandMatrix general = tessaryn::testing_support::CopyOf(fast);
        general.Factorize();
        const DoubleArray expected = general.SolveUpper(general.SolveLower(b));
        SCOPED_TRACE(testing::Message() << "n " << n);
        ExpectSameBits(expected, fast.Solve(b));
        ExpectSameArrays(general, fast);
    }
}

}  // namespace
