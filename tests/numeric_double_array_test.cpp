// DoubleArray: zero-filled growth, copies, and the length limit that holds on every platform.
#include <cstdint>
#include <new>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

#include "numeric/DoubleArray.h"
#include "testing_support/Bits.h"

namespace {

using tessaryn::numeric::DoubleArray;

DoubleArray Counting(size_t count) {
    DoubleArray array(count);
    for (size_t i = 0; i < count; ++i) {
        array[i] = static_cast<double>(i + 1);
    }
    return array;
}

TEST(DoubleArray, CreatesZeros) {
    const DoubleArray empty;
    EXPECT_EQ(0u, empty.Size());
    const DoubleArray array(5);
    ASSERT_EQ(5u, array.Size());
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_SAME_BITS(0.0, array[i]);
    }
}

TEST(DoubleArray, ResizeKeepsEntriesAndZeroesNewOnes) {
    DoubleArray array = Counting(6);
    array.Resize(3);
    ASSERT_EQ(3u, array.Size());
    // Growing again within the old storage must not bring back the dropped values.
    array.Resize(8);
    ASSERT_EQ(8u, array.Size());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_SAME_BITS(static_cast<double>(i + 1), array[i]);
    }
    for (size_t i = 3; i < 8; ++i) {
        EXPECT_SAME_BITS(0.0, array[i]);
    }
    array.Resize(0);
    EXPECT_EQ(0u, array.Size());
}

TEST(DoubleArray, CopiesAreIndependentAndMovesEmptyTheSource) {
    DoubleArray original = Counting(4);
    DoubleArray copy(original);
    original[0] = -1.0;
    EXPECT_SAME_BITS(1.0, copy[0]);

    DoubleArray shorter = Counting(2);
    shorter = copy;
    ASSERT_EQ(4u, shorter.Size());
    EXPECT_SAME_BITS(4.0, shorter[3]);
    DoubleArray longer = Counting(9);
    longer = copy;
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

TEST(DoubleArray, RefusesLengthsBeyondTheLimitBeforeAllocating) {
    const size_t tooLong = size_t{1} << 61;
    const size_t fromNegative = static_cast<size_t>(int64_t{-1});
    const size_t fromNegative32 = static_cast<size_t>(int32_t{-5});
    for (const size_t count : {tooLong, fromNegative, fromNegative32}) {
        EXPECT_THROW(DoubleArray{count}, std::length_error) << count;
        DoubleArray array = Counting(3);
        EXPECT_THROW(array.Resize(count), std::length_error) << count;
        ASSERT_EQ(3u, array.Size());
        EXPECT_SAME_BITS(3.0, array[2]);
    }
}

TEST(DoubleArray, ReportsExhaustedMemoryAsBadAlloc) {
    EXPECT_THROW(DoubleArray{DoubleArray::kMaxLength}, std::bad_alloc);
    DoubleArray array = Counting(3);
    EXPECT_THROW(array.Resize(DoubleArray::kMaxLength), std::bad_alloc);
    ASSERT_EQ(3u, array.Size());
    EXPECT_SAME_BITS(1.0, array[0]);
}

}  // namespace
