// DoubleArray: zero-filled growth, copies, and failures reported as values: the length limit
// that holds on every platform, and exhausted memory.
#include <cstdint>
#include <utility>

#include <gtest/gtest.h>

#include "numeric/DoubleArray.h"
#include "testing_support/Bits.h"
#include "testing_support/NumericCopies.h"

namespace {

using tessaryn::numeric::DoubleArray;
using tessaryn::testing_support::Zeros;

DoubleArray Counting(size_t count) {
    DoubleArray array = Zeros(count);
    for (size_t i = 0; i < count; ++i) {
        array[i] = static_cast<double>(i + 1);
    }
    return array;
}

TEST(DoubleArray, ResizeKeepsEntriesAndZeroesNewOnes) {
    const DoubleArray empty;
    EXPECT_EQ(0u, empty.Size());
    DoubleArray array = Counting(6);
    ASSERT_TRUE(array.Resize(3));
    ASSERT_EQ(3u, array.Size());
    // Growing again within the old storage must not bring back the dropped values.
    ASSERT_TRUE(array.Resize(8));
    ASSERT_EQ(8u, array.Size());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_SAME_BITS(static_cast<double>(i + 1), array[i]);
    }
    for (size_t i = 3; i < 8; ++i) {
        EXPECT_SAME_BITS(0.0, array[i]);
    }
    // Beyond the storage, and large enough to come zeroed from the system.
    ASSERT_TRUE(array.Resize(100000));
    EXPECT_SAME_BITS(3.0, array[2]);
    EXPECT_SAME_BITS(0.0, array[3]);
    EXPECT_SAME_BITS(0.0, array[99999]);
    ASSERT_TRUE(array.Resize(0));
    EXPECT_EQ(0u, array.Size());
}

// Memory that a released array leaves behind comes back from the allocator as it was: the
// zeros of a new array must be written, small blocks (cleared here) and large (from calloc).
TEST(DoubleArray, NewEntriesAreZeroInReusedMemory) {
    for (const size_t count : {size_t{16}, size_t{300}, size_t{40000}}) {
        Counting(count);
        const DoubleArray array = Zeros(count);
        size_t nonZero = 0;
        for (size_t i = 0; i < count; ++i) {
            nonZero += tessaryn::testing_support::BitsOf(array[i]) != 0 ? 1 : 0;
        }
        EXPECT_EQ(0u, nonZero) << "of " << count;
    }
}

// Growing without the zeros still keeps the entries there were, also into a new block.
TEST(DoubleArray, ResizeForOverwriteKeepsTheEntriesThereWere) {
    DoubleArray array = Counting(5);
    ASSERT_TRUE(array.ResizeForOverwrite(3));
    ASSERT_TRUE(array.ResizeForOverwrite(70000));
    ASSERT_EQ(70000u, array.Size());
    EXPECT_SAME_BITS(1.0, array[0]);
    EXPECT_SAME_BITS(3.0, array[2]);
}

TEST(DoubleArray, CopiesAreIndependentAndMovesEmptyTheSource) {
    DoubleArray original = Counting(4);
    DoubleArray copy;
    ASSERT_TRUE(copy.CopyFrom(original));
    original[0] = -1.0;
    EXPECT_SAME_BITS(1.0, copy[0]);

    DoubleArray shorter = Counting(2);
    ASSERT_TRUE(shorter.CopyFrom(copy));
    ASSERT_EQ(4u, shorter.Size());
    EXPECT_SAME_BITS(4.0, shorter[3]);
    DoubleArray longer = Counting(9);
    ASSERT_TRUE(longer.CopyFrom(copy));
    ASSERT_EQ(4u, longer.Size());
    EXPECT_SAME_BITS(3.0, longer[2]);

    DoubleArray moved(std::move(copy));
    EXPECT_EQ(0u, copy.Size());
    ASSERT_EQ(4u, moved.Size());
    EXPECT_SAME_BITS(2.0, moved[1]);
    longer = std::move(moved);
    EXPECT_EQ(0u, moved.Size());
    EXPECT_SAME_BITS(2.0, longer[1]);
}

// Lengths beyond the limit (those converted from negative counts among them) are refused before
// anything is allocated; the largest allowed length fails for want of memory. Either way the
// array keeps what it held, whether the new entries were to be zeros or left unset.
TEST(DoubleArray, ReportsImpossibleLengthsAndExhaustedMemoryAndStaysAsItWas) {
    const size_t tooLong = size_t{1} << 61;
    const size_t fromNegative = static_cast<size_t>(int64_t{-1});
    const size_t fromNegative32 = static_cast<size_t>(int32_t{-5});
    for (const auto resize : {&DoubleArray::Resize, &DoubleArray::ResizeForOverwrite}) {
        for (const size_t count :
             {tooLong, fromNegative, fromNegative32, DoubleArray::kMaxLength}) {
            DoubleArray array = Counting(3);
            EXPECT_FALSE((array.*resize)(count)) << count;
            ASSERT_EQ(3u, array.Size());
            EXPECT_SAME_BITS(3.0, array[2]);
        }
    }
}

}  // namespace
