// Clocks of the runtime and the headless message box.
#include "Runtime/PlatformMessageBox.h"
#include "Runtime/PlatformTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

// Sleeps 30 ms and requires at least 25 ms on both clocks, leaving 5 ms for timer and scheduling
// granularity; the 5000 ms ceiling catches a clock in the wrong unit.
TEST(PlatformTime, MillisecondClocksAdvance)
{
    const DWORD t0 = timeGetTime();
    const long c0 = PlatformClock();
    EXPECT_GE(c0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const DWORD t1 = timeGetTime();
    // The difference is taken in DWORD arithmetic, so a counter wrap between the two reads still
    // yields the elapsed milliseconds.
    EXPECT_GE(static_cast<DWORD>(t1 - t0), 25u);
    EXPECT_LT(static_cast<DWORD>(t1 - t0), 5000u);
    EXPECT_GE(PlatformClock() - c0, 25);
}

TEST(PlatformTime, CTimeTextHasTheRuntimeForm)
{
    // Matches the fixed runtime layout: weekday, month, day padded with a space to two characters,
    // time, four-digit year and a trailing newline.
    EXPECT_TRUE(std::regex_match(PlatformCTime(),
                                 std::regex(R"((Sun|Mon|Tue|Wed|Thu|Fri|Sat) [A-Z][a-z]{2} [ \d]\d \d\d:\d\d:\d\d \d{4}\n)")))
        << PlatformCTime();
}

TEST(PlatformMessageBox, AnswersAsDismissedWithoutAPresenter)
{
    // With no presenter installed, each box answers as if dismissed: IDOK for MB_OK, IDNO for
    // MB_YESNO, IDCANCEL for MB_OKCANCEL, and null text or caption is accepted.
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_ICONERROR | MB_OK), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "text", nullptr, MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OKCANCEL), IDCANCEL);
}

namespace
{
int g_Asked = 0;
int g_Answer = 0;
// Checks that null text reaches the presenter as an empty string and the caption passes through
// unchanged, and counts each call.
int Present(HWND, LPCSTR a_Text, LPCSTR a_Caption, UINT)
{
    ++g_Asked;
    EXPECT_STREQ(a_Text, "");
    EXPECT_STREQ(a_Caption, "c");
    return g_Answer;
}
} // namespace

TEST(PlatformMessageBox, AsksTheInstalledPresenter)
{
    PlatformSetMessageBoxPresenter(&Present);
    g_Answer = IDYES;
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, "c", MB_YESNO), IDYES);
    // A presenter answer of 0 falls back to the dismissed answer, IDNO for MB_YESNO.
    g_Answer = 0; // could not be shown
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, "c", MB_YESNO), IDNO);
    EXPECT_EQ(g_Asked, 2);
    // The presenter is process-wide state; clearing it restores headless answers for later tests,
    // and the unchanged count proves it is no longer called.
    PlatformSetMessageBoxPresenter(nullptr);
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, "c", MB_OK), IDOK);
    EXPECT_EQ(g_Asked, 2);
}
