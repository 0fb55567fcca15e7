// The script log and the formatting helpers.
#include "ScriptLogFixture.h"

#include "NSLog.h"

#include <gtest/gtest.h>

TEST_F(ScriptLogTest, WritesTextUnchangedAndFormatsAnyLength)
{
    NSLogText("first");
    // At 5000 characters the argument checks that NSLog has no fixed buffer limit; the expected
    // text is "first" and the formatted part joined with nothing between, so NSLogText adds no
    // newline of its own.
    const std::string longName(5000, 'x');
    NSLog(" %s %d\n", longName.c_str(), 7);
    EXPECT_EQ(LogText(), "first " + longName + " 7\n");
}

TEST_F(ScriptLogTest, ReopeningTruncatesAndClosingStopsWriting)
{
    NSLogText("old");
    // Reopening the path the fixture already writes to discards "old", so only text written after
    // this call is left in the file.
    ASSERT_TRUE(NSOpenLog(m_Path.string()));
    NSLogText("new");
    NSCloseLog();
    EXPECT_FALSE(NSIsLogOpen());
    // Text written after NSCloseLog is dropped rather than appended, so the file still holds just
    // "new".
    NSLogText("lost");
    EXPECT_EQ(LogText(), "new");
}

TEST(NSLog, OpenFailsForAnUnwritablePath)
{
    EXPECT_FALSE(NSOpenLog("/nonexistent-folder/for/sure/script.log"));
    EXPECT_FALSE(NSIsLogOpen());
    // With no log open, NSLog must simply return; this line passes as long as nothing crashes.
    NSLog("%s", "nothing happens");
}

TEST(NSLog, FormatHasNoLengthLimit)
{
    const std::string name(100000, 'n');
    EXPECT_EQ(NSFormat("Item not found: %s", name.c_str()), "Item not found: " + name);
    EXPECT_EQ(NSFormat("%s", ""), "");
}

TEST(NSLog, EqualNoCaseFoldsAsciiLettersOnly)
{
    EXPECT_TRUE(NSEqualNoCase("PlaySound", "playsound"));
    EXPECT_TRUE(NSEqualNoCase("", ""));
    EXPECT_FALSE(NSEqualNoCase("Play", "PlaySound"));
    // 'a' and 'A' fold to the same letter, but '[' and '{' differ by the same 0x20 as a case pair,
    // so folding by that bit alone would make these two equal.
    EXPECT_FALSE(NSEqualNoCase("a[", "A{"));
    EXPECT_FALSE(NSEqualNoCase("\xC9", "\xE9"));  // non-ASCII letters keep their case
}
