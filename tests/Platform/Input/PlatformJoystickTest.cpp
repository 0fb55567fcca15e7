// winmm joystick calls over SDL, with a fake joystick of given axes and buttons.
#include "Input/PlatformJoystick.h"
#include "Window/PlatformWindow.h"

#include <gtest/gtest.h>

namespace
{
// Fills dwSize before the call because joyGetPosEx checks it (a size of 12 is refused below);
// a_Flags picks which fields get filled. The result comes back through a_Result, and the struct is
// returned even when the call fails.
JOYINFOEX Position(UINT a_Id, MMRESULT& a_Result, DWORD a_Flags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS)
{
    JOYINFOEX info{};
    info.dwSize = sizeof(info);
    info.dwFlags = a_Flags;
    a_Result = joyGetPosEx(a_Id, &info);
    return info;
}

TEST(PlatformJoystick, NoJoystickIsUnplugged)
{
    // All 16 ids are always counted. With nothing attached, ids 0 and 1 answer JOYERR_UNPLUGGED,
    // while id 16 is outside 0..15 and answers JOYERR_PARMS.
    EXPECT_EQ(joyGetNumDevs(), 16u);
    MMRESULT result;
    Position(0, result);
    EXPECT_EQ(result, JOYERR_UNPLUGGED);
    Position(1, result);
    EXPECT_EQ(result, JOYERR_UNPLUGGED);
    Position(16, result);
    EXPECT_EQ(result, JOYERR_PARMS);
    JOYINFOEX info{};
    // A dwSize smaller than JOYINFOEX is a parameter error, not an unplugged joystick.
    info.dwSize = 12;
    EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_PARMS);
    EXPECT_EQ(joyGetPosEx(0, nullptr), MMSYSERR_INVALPARAM);
    JOYCAPSA caps;
    EXPECT_NE(joyGetDevCapsA(0, &caps, sizeof(caps)), JOYERR_NOERROR);
}

TEST(PlatformJoystick, FakeJoystickReportsItsAxesAndButtons)
{
    // The first fake attached takes id 0, which is the winmm joystick id read below.
    const int id = PlatformJoystickAttachFake(2, 10);
    ASSERT_EQ(id, 0);
    MMRESULT result;
    JOYINFOEX info = Position(0, result);
    ASSERT_EQ(result, JOYERR_NOERROR);
    EXPECT_EQ(info.dwXpos, 32768u); // at rest in the middle
    EXPECT_EQ(info.dwYpos, 32768u);
    EXPECT_EQ(info.dwButtons, 0u);

    // Axis values are given in winmm's 0..65535 range and read back unchanged, so 40000 and 0
    // appear as they were set.
    PlatformJoystickSetFakeAxis(id, 0, 40000);
    PlatformJoystickSetFakeAxis(id, 1, 0);
    PlatformJoystickSetFakeButton(id, 0, true);
    PlatformJoystickSetFakeButton(id, 3, true);
    PlatformJoystickSetFakeButton(id, 9, true);
    info = Position(0, result);
    ASSERT_EQ(result, JOYERR_NOERROR);
    EXPECT_EQ(info.dwXpos, 40000u);
    EXPECT_EQ(info.dwYpos, 0u);
    // Button i sets bit i, so buttons 0, 3 and 9 give 0x209. dwButtonNumber counts the pressed
    // buttons: 3.
    EXPECT_EQ(info.dwButtons, (1u << 0) | (1u << 3) | (1u << 9));
    EXPECT_EQ(info.dwButtonNumber, 3u);
    PlatformJoystickSetFakeAxis(id, 0, 65535);
    // Only JOY_RETURNX is asked for, so dwButtons keeps the 0 that Position zero-initialised.
    info = Position(0, result, JOY_RETURNX);
    EXPECT_EQ(info.dwXpos, 65535u);
    EXPECT_EQ(info.dwButtons, 0u); // not asked for, not filled

    JOYCAPSA caps;
    // The caps report the 0..65535 axis range and the axis and button counts given at attach.
    ASSERT_EQ(joyGetDevCapsA(0, &caps, sizeof(caps)), JOYERR_NOERROR);
    EXPECT_EQ(caps.wXmin, 0u);
    EXPECT_EQ(caps.wXmax, 65535u);
    EXPECT_EQ(caps.wYmax, 65535u);
    EXPECT_EQ(caps.wNumButtons, 10u);
    EXPECT_EQ(caps.wNumAxes, 2u);
    // A caps size of 8, smaller than JOYCAPSA, is refused with JOYERR_PARMS.
    EXPECT_EQ(joyGetDevCapsA(0, &caps, 8), JOYERR_PARMS);

    Position(1, result);
    EXPECT_EQ(result, JOYERR_UNPLUGGED);
    // Detaching frees id 0, which then reads as unplugged again.
    PlatformJoystickDetachFake(id);
    Position(0, result);
    EXPECT_EQ(result, JOYERR_UNPLUGGED);
}

LRESULT Procedure(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam)
{
    return DefWindowProcA(a_Window, a_Message, a_WParam, a_LParam);
}

TEST(PlatformJoystick, ReadsWhileAWindowExists)
{
    // Headless, SDL sees no focused window; the joystick must still move.
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.lpszClassName = "JoystickTest";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "JoystickTest", "JoystickTest", 0, 0, 0, 320, 200, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    const int id = PlatformJoystickAttachFake(2, 4);
    ASSERT_EQ(id, 0);
    PlatformJoystickSetFakeAxis(id, 0, 0);
    PlatformJoystickSetFakeButton(id, 1, true);
    MMRESULT result;
    JOYINFOEX info = Position(0, result);
    ASSERT_EQ(result, JOYERR_NOERROR);
    EXPECT_EQ(info.dwXpos, 0u);
    // Button 1 sets bit 1, giving 2.
    EXPECT_EQ(info.dwButtons, 2u);
    PlatformJoystickDetachFake(id);
    PlatformWindowShutdown();
}
} // namespace
