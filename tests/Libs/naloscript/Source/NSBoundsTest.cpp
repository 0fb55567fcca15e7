// Array dimensions: subscript checks, element numbering, counts and printing.
#include "NSBounds.h"

#include "NSRuntimeError.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// Pushes the dimensions in the listed order, so the first one given is the leftmost subscript.
CNSBounds Bounds(std::initializer_list<CNSBound> a_Dimensions)
{
    CNSBounds bounds;
    for (const CNSBound& bound : a_Dimensions)
        bounds.push_back(bound);
    return bounds;
}
}  // namespace

TEST(CNSBound, ChecksClosedDimensionsOnly)
{
    const CNSBound bound(1, 10);
    EXPECT_NO_THROW(bound.CheckIndex(1));
    EXPECT_NO_THROW(bound.CheckIndex(10));
    // Both ends of [1,10] are inclusive, so 0 and 11 fall just outside; the int32 extremes are
    // rejected as well.
    for (int32_t index : {0, 11, INT_MIN, INT_MAX})
        EXPECT_THROW(bound.CheckIndex(index), CNSRuntimeError) << index;
    try
    {
        bound.CheckIndex(11);
    }
    catch (const CNSRuntimeError& e)
    {
        EXPECT_EQ(e.GetCode(), NSERR_ARRAY_BOUNDS);
        EXPECT_EQ(e.GetMessage(), "array: index=11 out of bounds[1,10]");
        // An error raised by the bound alone carries no first context.
        EXPECT_EQ(e.GetFirstContext(), "");
    }
    // A default bound is open: it accepts any index and has size 0. A reversed bound such as 5..4
    // also has size 0.
    const CNSBound open;
    EXPECT_TRUE(open.IsOpen());
    EXPECT_NO_THROW(open.CheckIndex(INT_MIN));
    EXPECT_EQ(open.Size(), 0);
    EXPECT_EQ(CNSBound(5, 4).Size(), 0);
    // The full int32 range holds 2^32 = 4294967296 elements, a count that needs 64 bits.
    EXPECT_EQ(CNSBound(INT_MIN, INT_MAX).Size(), 4294967296LL);
}

TEST(CNSBounds, ElementNumbersAreRowMajor)
{
    const CNSBounds bounds = Bounds({CNSBound(0, 2), CNSBound(1, 4)});
    EXPECT_EQ(bounds.ElementCount(), 12);
    // Row-major with 4 columns (1..4): (2,4) gives 2*4 + (4-1) = 11, and (1,1) gives 1*4 + 0 = 4.
    EXPECT_EQ(bounds.ElementIndex({2, 4}), 11);
    EXPECT_EQ(bounds.ElementIndex({1, 1}), 4);
    EXPECT_EQ(bounds.ElementIndex({0, 1}), 0);
    EXPECT_NO_THROW(bounds.CheckIndices({2, 4}));
    EXPECT_THROW(bounds.CheckIndices({3, 1}), CNSRuntimeError);
    EXPECT_THROW(bounds.CheckIndices({0, 0}), CNSRuntimeError);
    EXPECT_THROW(bounds.CheckIndices({0}), CNSRuntimeError);  // one subscript short
    EXPECT_EQ(bounds.ToText(), "[0 TO 2][1 TO 4]");
}

TEST(CNSBounds, OpenAndHugeDimensions)
{
    const CNSBounds open = Bounds({CNSBound(0, 3), CNSBound()});
    EXPECT_EQ(open.ElementCount(), 0);
    // One open dimension makes the whole count 0 and every element number -1.
    EXPECT_EQ(open.ElementIndex({1, 99}), -1);
    EXPECT_EQ(open.ToText(), "[0 TO 3][]");

    const CNSBounds huge = Bounds({CNSBound(INT_MIN, INT_MAX), CNSBound(INT_MIN, INT_MAX), CNSBound(0, 9)});
    // 2^32 * 2^32 * 10 overflows int64, so the count saturates at INT64_MAX and the element number
    // is -1.
    EXPECT_EQ(huge.ElementCount(), INT64_MAX);
    EXPECT_EQ(huge.ElementIndex({INT_MAX, INT_MAX, 9}), -1);
    // With no dimensions the bounds describe a single element and print as empty text.
    EXPECT_EQ(CNSBounds().ElementCount(), 1);
    EXPECT_EQ(CNSBounds().ToText(), "");
    EXPECT_EQ(Bounds({CNSBound(-5, -5)}).ToText(), "[-5 TO -5]");
}
