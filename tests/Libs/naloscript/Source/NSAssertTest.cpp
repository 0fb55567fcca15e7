// The assertion hook: default throwing handler and a host-installed handler.
#include "NSAssert.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{
// Holds the last report the recording handler saw, with its four fields joined by '|' so a single
// comparison checks all of them.
std::string s_Seen;
int s_Calls = 0;

// Returns normally instead of throwing, which lets the next test show what happens after the host
// handler returns.
void RecordingHandler(const char* a_Expression, const char* a_File, int a_Line, const char* a_Message)
{
    ++s_Calls;
    s_Seen = std::string(a_Expression) + "|" + a_File + "|" + std::to_string(a_Line) + "|" + a_Message;
}
}  // namespace

TEST(NSAssert, DefaultHandlerThrowsTheReport)
{
    try
    {
        NSAssertFailed("x > 0", "file.cpp", 12, "why");
        FAIL() << "no exception";
    }
    catch (const std::logic_error& e)
    {
        EXPECT_STREQ(e.what(), "NaloAssertion fails (file.cpp, 12): x > 0 (why)");
    }
}

TEST(NSAssert, InstalledHandlerIsCalledAndAReturningOneStillStopsTheCaller)
{
    s_Calls = 0;
    NSSetAssertHandler(RecordingHandler);
    EXPECT_EQ(NSGetAssertHandler(), &RecordingHandler);
    // The installed handler returns, yet NSAssertFailed still throws std::logic_error, so the
    // failing caller never runs on past the assertion.
    EXPECT_THROW(NSAssertFailed("IsInt()", "f", 3, "m"), std::logic_error);
    EXPECT_EQ(s_Calls, 1);
    EXPECT_EQ(s_Seen, "IsInt()|f|3|m");
    // Passing nullptr uninstalls the recording handler, so later tests run with the default
    // throwing handler again.
    NSSetAssertHandler(nullptr);
    EXPECT_NE(NSGetAssertHandler(), &RecordingHandler);
}
