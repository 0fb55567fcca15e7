// The Windows multimedia joystick calls (joyGetNumDevs, joyGetDevCapsA,
// joyGetPosEx) over SDL's joysticks, and a fake joystick for tests.
#pragma once

#include "Runtime/PlatformTypes.h"

using MMRESULT = UINT;

constexpr MMRESULT JOYERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT JOYERR_PARMS = 165;
constexpr MMRESULT JOYERR_UNPLUGGED = 167;

constexpr UINT JOYSTICKID1 = 0;
constexpr UINT JOYSTICKID2 = 1;

// joyGetPosEx flags: which fields to fill.
constexpr DWORD JOY_RETURNX = 0x00000001;
constexpr DWORD JOY_RETURNY = 0x00000002;
constexpr DWORD JOY_RETURNZ = 0x00000004;
constexpr DWORD JOY_RETURNR = 0x00000008;
constexpr DWORD JOY_RETURNU = 0x00000010;
constexpr DWORD JOY_RETURNV = 0x00000020;
constexpr DWORD JOY_RETURNPOV = 0x00000040;
constexpr DWORD JOY_RETURNBUTTONS = 0x00000080;
constexpr DWORD JOY_RETURNALL = 0x000000FF;
constexpr DWORD JOY_POVCENTERED = 0xFFFF;

struct JOYINFOEX
{
    DWORD dwSize; // sizeof(JOYINFOEX)
    DWORD dwFlags;
    DWORD dwXpos;
    DWORD dwYpos;
    DWORD dwZpos;
    DWORD dwRpos;
    DWORD dwUpos;
    DWORD dwVpos;
    DWORD dwButtons; // bit k: button k + 1 down
    DWORD dwButtonNumber;
    DWORD dwPOV;
    DWORD dwReserved1;
    DWORD dwReserved2;
};
using LPJOYINFOEX = JOYINFOEX*;

struct JOYCAPSA
{
    WORD wMid;
    WORD wPid;
    char szPname[32];
    UINT wXmin;
    UINT wXmax;
    UINT wYmin;
    UINT wYmax;
    UINT wZmin;
    UINT wZmax;
    UINT wNumButtons;
    UINT wPeriodMin;
    UINT wPeriodMax;
    UINT wRmin;
    UINT wRmax;
    UINT wUmin;
    UINT wUmax;
    UINT wVmin;
    UINT wVmax;
    UINT wCaps;
    UINT wMaxAxes;
    UINT wNumAxes;
    UINT wMaxButtons;
    char szRegKey[32];
    char szOEMVxD[260];
};
using LPJOYCAPSA = JOYCAPSA*;

// The number of joystick ids the driver serves (16, as on Windows), not the
// number plugged in. Id k is SDL's k-th joystick.
UINT joyGetNumDevs();
// Axes run 0..65535 (centre 32767 or 32768), as the Windows driver reports them.
MMRESULT joyGetDevCapsA(UINT_PTR a_Id, LPJOYCAPSA a_Caps, UINT a_Size);
MMRESULT joyGetPosEx(UINT a_Id, LPJOYINFOEX a_Info);

// Test hooks: a joystick that SDL lists like a real one (SDL's virtual
// joystick), with a_Axes axes and a_Buttons buttons. Returns its winmm id, or
// -1 when SDL cannot make it. Axis values are winmm's 0..65535.
int PlatformJoystickAttachFake(int a_Axes, int a_Buttons);
void PlatformJoystickSetFakeAxis(int a_Id, int a_Axis, DWORD a_Value);
void PlatformJoystickSetFakeButton(int a_Id, int a_Button, bool a_Down);
void PlatformJoystickDetachFake(int a_Id);
