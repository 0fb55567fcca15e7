// The running checksum: the byte-to-sum order, wrapping, and parts adding up
// to the whole.
#include "KovoCheckSumCalculator.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CheckSum, BytesGoToTheSumsInTurnStartingWithSumOne)
{
    CKovoCheckSumCalculator sum;
    const unsigned char bytes[] = {1, 2, 3, 4};
    sum.AddBytes(bytes, 4);
    // Sum 0 (lowest byte) got the fourth byte: the little-endian word of 4, 1, 2, 3.
    EXPECT_EQ(sum.GetCheckSum(), 0x03020104);
    EXPECT_EQ(sum.GetByteCount(), 4);

    CKovoCheckSumCalculator five;
    const unsigned char more[] = {1, 2, 3, 4, 5};
    five.AddBytes(more, 5);
    EXPECT_EQ(five.GetCheckSum(), 0x03020604);
}

TEST(CheckSum, EachSumWrapsAt256)
{
    CKovoCheckSumCalculator sum;
    const std::vector<unsigned char> ones(1024, 1);
    sum.AddBytes(ones.data(), 1024);
    EXPECT_EQ(sum.GetCheckSum(), 0);
    EXPECT_EQ(sum.GetByteCount(), 1024);

    CKovoCheckSumCalculator high;
    const unsigned char big[] = {0, 0, 0, 0xFF};
    high.AddBytes(big, 4);
    EXPECT_EQ(high.GetCheckSum(), 0xFF);
    const unsigned char top[] = {0, 0, 0xFF};
    high.AddBytes(top, 3);
    // A set top byte reads as a negative word.
    EXPECT_EQ(high.GetCheckSum(), static_cast<int32_t>(0xFF0000FFu));
}

TEST(CheckSum, PartsSumLikeTheWholeAndNothingAddsNothing)
{
    CKovoCheckSumCalculator whole;
    whole.AddString("way points 12");
    CKovoCheckSumCalculator parts;
    parts.AddString("way ");
    parts.AddString("");
    parts.AddBytes(nullptr, 50);
    parts.AddString(nullptr);
    parts.AddString("points 1");
    parts.AddBytes("2", 1);
    EXPECT_EQ(parts.GetCheckSum(), whole.GetCheckSum());
    EXPECT_EQ(parts.GetByteCount(), whole.GetByteCount());
    EXPECT_EQ(parts.GetByteCount(), 13);
}
