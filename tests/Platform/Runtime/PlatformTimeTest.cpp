// Clocks of the runtime and the headless message box.
#include "Runtime/PlatformMessageBox.h"
#include "Runtime/PlatformTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

TEST(PlatformTime, MillisecondClocksAdvance)
{
    const DWORD t0 = timeGetTime();
    const long c0 = PlatformClock();
    EXPECT_GE(c0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const DWORD t1 = timeGetTime();
    EXPECT_GE(static_cast<DWORD>(t1 - t0), 25u);
    EXPECT_LT(static_cast<DWORD>(t1 - t0), 5000u);
    EXPECT_GE(PlatformClock() - c0, 25);
}

TEST(PlatformTime, CTimeTextHasTheRuntimeForm)
{
    EXPECT_TRUE(std::regex_match(PlatformCTime(),
                                 std::regex(R"((Sun|Mon|Tue|Wed|Thu|Fri|Sat) [A-Z][a-z]{2} [ \d]\d \d\d:\d\d:\d\d \d{4}\n)")))
        << PlatformCTime();
}

TEST(PlatformMessageBox, AnswersTheFirstButtonHeadless)
{
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_ICONERROR | MB_OK), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "text", nullptr, MB_YESNO), IDYES);
}
