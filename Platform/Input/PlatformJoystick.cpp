// winmm joystick calls over SDL's joysticks: id k is SDL's k-th joystick,
// axes map from SDL's -32768..32767 to winmm's 0..65535.
#include "Input/PlatformJoystick.h"

#include <SDL.h>

#include <cstring>
#include <map>

namespace
{
// winmm ids run from 0 to 15. joyGetNumDevs reports all 16 whatever is attached, and an id past
// SDL's joystick count fails in Open.
constexpr UINT c_Ids = 16;
// Keyed by the device index SDL_JoystickAttachVirtual returned, which PlatformJoystickAttachFake
// also returns as the id the setters and Detach take.
std::map<int, SDL_Joystick*> g_Fakes; // winmm id -> the opened virtual joystick

// The subsystem is started on first use. A failed start leaves SDL_WasInit at zero, so the next
// call tries again.
bool EnsureJoystick()
{
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0)
    {
        // The window layer keeps the focus itself (SDL may see no focused
        // window, headless always), so SDL must not drop joystick updates
        // for want of one; the callers decide when the joystick counts.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
            return false;
        // Polled, never queued: nobody reads joystick events.
        SDL_JoystickEventState(SDL_IGNORE);
    }
    return true;
}

SDL_Joystick* Open(UINT a_Id)
{
    if (a_Id >= c_Ids || !EnsureJoystick())
        return nullptr;
    // With joystick events ignored, this update refreshes SDL's count and state before each query.
    SDL_JoystickUpdate();
    if (static_cast<int>(a_Id) >= SDL_NumJoysticks())
        return nullptr;
    // A joystick already opened for this index is reused. Open never closes what it opens, so
    // repeated queries find the same handle.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(static_cast<int>(a_Id)));
    if (joystick == nullptr)
        joystick = SDL_JoystickOpen(static_cast<int>(a_Id));
    if (joystick == nullptr || SDL_JoystickGetAttached(joystick) != SDL_TRUE)
        return nullptr;
    return joystick;
}

// Shifts SDL's signed range up by 32768: −32768 becomes 0, 0 becomes 32768 and 32767 becomes
// 65535.
DWORD Axis(SDL_Joystick* a_Joystick, int a_Axis)
{
    if (a_Axis >= SDL_JoystickNumAxes(a_Joystick))
        return 32767; // an axis the stick lacks rests in the middle
    return static_cast<DWORD>(SDL_JoystickGetAxis(a_Joystick, a_Axis) + 32768);
}

// Only the first hat is read. It is given in hundredths of a degree clockwise from up, so
// down-left is 22500, and a centred hat or no hat gives JOY_POVCENTERED.
DWORD Pov(SDL_Joystick* a_Joystick)
{
    if (SDL_JoystickNumHats(a_Joystick) <= 0)
        return JOY_POVCENTERED;
    switch (SDL_JoystickGetHat(a_Joystick, 0))
    {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    default:
        return JOY_POVCENTERED;
    }
}
} // namespace

UINT joyGetNumDevs()
{
    return c_Ids;
}

MMRESULT joyGetDevCapsA(UINT_PTR a_Id, LPJOYCAPSA a_Caps, UINT a_Size)
{
    if (a_Caps == nullptr)
        return MMSYSERR_INVALPARAM;
    // A missing joystick gives JOYERR_PARMS here, but JOYERR_UNPLUGGED in joyGetPosEx.
    if (a_Size != sizeof(JOYCAPSA) || a_Id >= c_Ids)
        return JOYERR_PARMS;
    SDL_Joystick* joystick = Open(static_cast<UINT>(a_Id));
    if (joystick == nullptr)
        return JOYERR_PARMS;
    std::memset(a_Caps, 0, sizeof(*a_Caps));
    a_Caps->wMid = SDL_JoystickGetVendor(joystick);
    a_Caps->wPid = SDL_JoystickGetProduct(joystick);
    const char* name = SDL_JoystickName(joystick);
    // The memset above zeroes the last byte and strncpy copies at most size−1, so the name stays
    // terminated even when a long name is cut short.
    std::strncpy(a_Caps->szPname, name != nullptr ? name : "Joystick", sizeof(a_Caps->szPname) - 1);
    a_Caps->wXmax = a_Caps->wYmax = a_Caps->wZmax = a_Caps->wRmax = a_Caps->wUmax = a_Caps->wVmax = 65535;
    const int axes = SDL_JoystickNumAxes(joystick);
    const int buttons = SDL_JoystickNumButtons(joystick);
    // Counts are capped at the six axes and 32 buttons winmm can report. A negative SDL error
    // count becomes zero.
    a_Caps->wNumAxes = static_cast<UINT>(axes < 0 ? 0 : (axes > 6 ? 6 : axes));
    a_Caps->wNumButtons = static_cast<UINT>(buttons < 0 ? 0 : (buttons > 32 ? 32 : buttons));
    a_Caps->wMaxAxes = 6;
    a_Caps->wMaxButtons = 32;
    a_Caps->wPeriodMin = 10;
    a_Caps->wPeriodMax = 1000;
    if (axes > 2)
        a_Caps->wCaps |= 0x0001; // JOYCAPS_HASZ
    if (SDL_JoystickNumHats(joystick) > 0)
        a_Caps->wCaps |= 0x0010 | 0x0020; // JOYCAPS_HASPOV | JOYCAPS_POV4DIR
    return JOYERR_NOERROR;
}

MMRESULT joyGetPosEx(UINT a_Id, LPJOYINFOEX a_Info)
{
    if (a_Info == nullptr)
        return MMSYSERR_INVALPARAM;
    if (a_Info->dwSize != sizeof(JOYINFOEX) || a_Id >= c_Ids)
        return JOYERR_PARMS;
    SDL_Joystick* joystick = Open(a_Id);
    if (joystick == nullptr)
        return JOYERR_UNPLUGGED;
    const DWORD flags = a_Info->dwFlags;
    DWORD* const axes[6] = {&a_Info->dwXpos, &a_Info->dwYpos, &a_Info->dwZpos,
                            &a_Info->dwRpos, &a_Info->dwUpos, &a_Info->dwVpos};
    // JOY_RETURNX..V are consecutive bits, so bit X<<i requests the i-th field. Fields not
    // requested are left as the caller had them.
    for (int i = 0; i < 6; ++i)
        if ((flags & (JOY_RETURNX << i)) != 0)
            *axes[i] = Axis(joystick, i);
    if ((flags & JOY_RETURNBUTTONS) != 0)
    {
        DWORD buttons = 0;
        DWORD down = 0;
        const int count = SDL_JoystickNumButtons(joystick);
        // Button i sets bit i, and buttons past 32 are dropped. For example, buttons 0 and 2 down
        // give dwButtons 5 and dwButtonNumber 2.
        for (int i = 0; i < count && i < 32; ++i)
            if (SDL_JoystickGetButton(joystick, i) != 0)
            {
                buttons |= 1u << i;
                ++down;
            }
        a_Info->dwButtons = buttons;
        a_Info->dwButtonNumber = down;
    }
    if ((flags & JOY_RETURNPOV) != 0)
        a_Info->dwPOV = Pov(joystick);
    return JOYERR_NOERROR;
}

int PlatformJoystickAttachFake(int a_Axes, int a_Buttons)
{
    if (!EnsureJoystick())
        return -1;
    // A game-controller-type virtual stick with no hats, so Pov reports it centred.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, a_Axes, a_Buttons, 0);
    if (index < 0)
        return -1;
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (joystick == nullptr)
    {
        SDL_JoystickDetachVirtual(index);
        return -1;
    }
    // Setting each axis to zero starts it at winmm 32768.
    for (int i = 0; i < a_Axes; ++i)
        SDL_JoystickSetVirtualAxis(joystick, i, 0);
    SDL_JoystickUpdate();
    g_Fakes[index] = joystick;
    return index;
}

void PlatformJoystickSetFakeAxis(int a_Id, int a_Axis, DWORD a_Value)
{
    auto it = g_Fakes.find(a_Id);
    if (it == g_Fakes.end())
        return;
    // Clamped to 65535 and then shifted down: 65535 becomes 32767 and 0 becomes −32768.
    const long value = static_cast<long>(a_Value > 65535 ? 65535 : a_Value) - 32768;
    SDL_JoystickSetVirtualAxis(it->second, a_Axis, static_cast<Sint16>(value));
    SDL_JoystickUpdate();
}

void PlatformJoystickSetFakeButton(int a_Id, int a_Button, bool a_Down)
{
    auto it = g_Fakes.find(a_Id);
    if (it == g_Fakes.end())
        return;
    SDL_JoystickSetVirtualButton(it->second, a_Button, a_Down ? SDL_PRESSED : SDL_RELEASED);
    SDL_JoystickUpdate();
}

void PlatformJoystickDetachFake(int a_Id)
{
    auto it = g_Fakes.find(a_Id);
    if (it == g_Fakes.end())
        return;
    // Closing before detaching and erasing the entry means a detached id is ignored by later
    // setter calls.
    SDL_JoystickClose(it->second);
    SDL_JoystickDetachVirtual(a_Id);
    g_Fakes.erase(it);
    SDL_JoystickUpdate();
}
