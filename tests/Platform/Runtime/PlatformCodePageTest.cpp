// Windows-1252 <-> UTF-8 both ways, with the undefined bytes and bad input.
#include "Runtime/PlatformCodePage.h"

#include <gtest/gtest.h>

TEST(PlatformCodePage, ConvertsEveryByteAndBack)
{
    // The bytes E9, 80, 93 and 94 become é, €, “ and ”, and the reverse call gives back the same
    // bytes.
    EXPECT_EQ(PlatformCp1252ToUtf8("Caf\xE9 \x80 \x93x\x94"), "Café € “x”");
    EXPECT_EQ(PlatformUtf8ToCp1252("Café € “x”"), "Caf\xE9 \x80 \x93x\x94");
    std::string all;
    // Bytes 1..255 all round-trip, including the undefined ones, which map to C1 controls as shown
    // below.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(PlatformUtf8ToCp1252(PlatformCp1252ToUtf8(all)), all);
}

TEST(PlatformCodePage, ReplacesWhatTheCodePageLacksAndBrokenUtf8)
{
    // A code point with no byte in the code page becomes one replacement character. It is '?' by
    // default, and the second argument sets another.
    EXPECT_EQ(PlatformUtf8ToCp1252("a\xE4\xB8\x80z"), "a?z");        // U+4E00
    EXPECT_EQ(PlatformUtf8ToCp1252("a\xF0\x9F\x98\x80z", '#'), "a#z"); // emoji
    EXPECT_EQ(PlatformUtf8ToCp1252("a\xC3"), "a?");                  // cut short
    // Each byte of an overlong sequence is replaced on its own, giving two marks.
    EXPECT_EQ(PlatformUtf8ToCp1252("\xC0\xA9"), "??");               // overlong
    EXPECT_EQ(PlatformUtf8ToCp1252("\xFF\x80"), "??");
    // An invalid byte is replaced alone, and the ASCII byte after it is kept.
    EXPECT_EQ(PlatformUtf8ToCp1252("\xFF\x41"), "?A");               // no lead byte
}

TEST(PlatformCodePage, CodePointsOfSingleBytes)
{
    EXPECT_EQ(PlatformCp1252ToCodePoint('A'), 0x41u);
    EXPECT_EQ(PlatformCp1252ToCodePoint(0x80), 0x20ACu);
    EXPECT_EQ(PlatformCp1252ToCodePoint(0x9F), 0x0178u);
    EXPECT_EQ(PlatformCp1252ToCodePoint(0x81), 0x0081u); // undefined: the C1 control
    EXPECT_EQ(PlatformCp1252ToCodePoint(0xE9), 0x00E9u);
    EXPECT_EQ(PlatformCp1252ToUtf8("\x81"), "\xC2\x81");
}
