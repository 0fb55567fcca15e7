// The DirectInput keyboard and mouse devices of the main window.
#include "NaloDInput.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloReportError.h"

#include "Input/PlatformJoystick.h"

#include <cstring>

namespace
{
// Created by InitInputDevices; both devices are made from it, and DInput_ReleaseDevices releases
// it after them.
LPDIRECTINPUTA g_DirectInput = nullptr;
LPDIRECTINPUTDEVICEA g_Keyboard = nullptr;
LPDIRECTINPUTDEVICEA g_Mouse = nullptr;
// The last keyboard state read, indexed by key code 0..255. It is cleared when a read fails and
// when the devices are released.
uint8_t g_KeyState[256] = {};

void Report(int a_Line, const std::string& a_Message)
{
    NaloReportErrorAt(__FILE__, a_Line, a_Message);
}

// Unacquires before releasing and nulls the pointer, so a second call on the same device does
// nothing.
void ReleaseDevice(LPDIRECTINPUTDEVICEA& a_Device)
{
    if (a_Device == nullptr)
        return;
    a_Device->Unacquire();
    a_Device->Release();
    a_Device = nullptr;
}

// Sets a DWORD property on the whole device: DIPH_DEVICE requires dwObj to be 0.
bool SetDeviceProperty(LPDIRECTINPUTDEVICEA a_Device, const GUID& a_Property, DWORD a_Value)
{
    DIPROPDWORD property{};
    property.diph.dwSize = sizeof(DIPROPDWORD);
    property.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    property.diph.dwObj = 0;
    property.diph.dwHow = DIPH_DEVICE;
    property.dwData = a_Value;
    return SUCCEEDED(a_Device->SetProperty(a_Property, &property.diph));
}
// A failed acquire is a failure: the caller must not count the device as usable.
bool Reacquire(LPDIRECTINPUTDEVICEA a_Device, int a_Line, const char* a_Missing, const char* a_Failed)
{
    // Without the DirectInput interface this fails with no report.
    if (g_DirectInput == nullptr)
        return false;
    if (a_Device == nullptr)
    {
        Report(a_Line, a_Missing);
        return false;
    }
    if (FAILED(a_Device->Acquire()))
    {
        Report(a_Line, a_Failed);
        return false;
    }
    return true;
}
} // namespace

bool InitInputDevices(HINSTANCE a_Instance, HWND a_Window, bool a_Keyboard, bool a_Mouse,
                      DInputMouseState* a_MouseState)
{
    // The interface is created only when none exists yet, with the version argument 0x700.
    if (g_DirectInput == nullptr && FAILED(DirectInputCreateA(a_Instance, 0x700, &g_DirectInput, nullptr)))
    {
        g_DirectInput = nullptr;
        Report(__LINE__, "Couldn't create DirectInput");
        return false;
    }
    bool result = true;
    // A keyboard failure is remembered and the mouse is still tried; a mouse failure returns false
    // at once.
    if (a_Keyboard && !DInput_CreateKeyboard(a_Window))
    {
        Report(__LINE__, NaloFormat("%s(%d): Init keyboard failed.\n", __FILE__, __LINE__));
        result = false;
    }
    if (a_Mouse && !DInput_CreateMouse(a_Window, a_MouseState))
    {
        Report(__LINE__, NaloFormat("%s(%d): Init Mouse failed.\n", __FILE__, __LINE__));
        return false;
    }
    return result;
}

bool ReAcquireInputDevices(bool a_Keyboard, bool a_Mouse)
{
    bool result = true;
    // Devices that were never made are skipped and do not count as failures.
    if (a_Keyboard && g_Keyboard != nullptr && !DInput_ReacquireKeyboard())
        result = false;
    if (a_Mouse && g_Mouse != nullptr && !DInput_ReacquireMouse())
        result = false;
    return result;
}

bool UnAcquireInputDevices(bool a_Keyboard, bool a_Mouse)
{
    if (a_Keyboard && g_Keyboard != nullptr)
        g_Keyboard->Unacquire();
    if (a_Mouse && g_Mouse != nullptr)
        g_Mouse->Unacquire();
    return true;
}

// The devices are released before the interface they were made from; the key state is cleared so
// that no key reads as down afterwards.
bool DInput_ReleaseDevices()
{
    ReleaseDevice(g_Keyboard);
    ReleaseDevice(g_Mouse);
    if (g_DirectInput != nullptr)
    {
        g_DirectInput->Release();
        g_DirectInput = nullptr;
    }
    std::memset(g_KeyState, 0, sizeof(g_KeyState));
    return true;
}

bool DInput_CreateKeyboard(HWND a_Window)
{
    if (g_DirectInput == nullptr)
        return false;
    // An existing keyboard is released first, so a second call replaces it.
    ReleaseDevice(g_Keyboard);
    if (FAILED(g_DirectInput->CreateDevice(GUID_SysKeyboard, &g_Keyboard, nullptr)))
    {
        g_Keyboard = nullptr;
        Report(__LINE__, "Couldn't create DirectInput keyboard device");
        return false;
    }
    // Non-exclusive and foreground-only: other programs can still read the keyboard.
    if (FAILED(g_Keyboard->SetCooperativeLevel(a_Window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND)))
    {
        Report(__LINE__, "Couldn't set cooperation level for DirectInput keyboard device");
        ReleaseDevice(g_Keyboard);
        return false;
    }
    if (FAILED(g_Keyboard->SetDataFormat(&c_dfDIKeyboard)))
    {
        Report(__LINE__, "Couldn't set data receive format for DirectInput keyboard device");
        ReleaseDevice(g_Keyboard);
        return false;
    }
    g_Keyboard->Acquire(); // whatever its result: activation acquires it again
    return true;
}

bool DInput_CreateMouse(HWND a_Window, DInputMouseState* a_MouseState)
{
    // The caller's mouse state is reset even when creation fails.
    if (a_MouseState != nullptr)
        *a_MouseState = DInputMouseState{};
    if (g_DirectInput == nullptr)
        return false;
    ReleaseDevice(g_Mouse);
    if (FAILED(g_DirectInput->CreateDevice(GUID_SysMouse, &g_Mouse, nullptr)))
    {
        g_Mouse = nullptr;
        Report(__LINE__, "Couldn't create DirectInput mouse device");
        return false;
    }
    // Exclusive and foreground-only access to the mouse.
    if (FAILED(g_Mouse->SetCooperativeLevel(a_Window, DISCL_EXCLUSIVE | DISCL_FOREGROUND)))
    {
        Report(__LINE__, "Couldn't set cooperation level for DirectInput mouse device");
        ReleaseDevice(g_Mouse);
        return false;
    }
    if (FAILED(g_Mouse->SetDataFormat(&c_dfDIMouse)))
    {
        Report(__LINE__, "Couldn't set data receive format for DirectInput mouse device\n");
        ReleaseDevice(g_Mouse);
        return false;
    }
    // A buffer of 16 events and relative axes, so lX and lY give the movement since the last read.
    if (!SetDeviceProperty(g_Mouse, DIPROP_BUFFERSIZE, 16) ||
        !SetDeviceProperty(g_Mouse, DIPROP_AXISMODE, DIPROPAXISMODE_REL))
    {
        Report(__LINE__, "Couldn't set properties for DirectInput mouse device\n");
        ReleaseDevice(g_Mouse);
        return false;
    }
    // A mouse that cannot be acquired yet still counts as made; the next
    // activation acquires it.
    if (FAILED(g_Mouse->Acquire()))
        Report(__LINE__, "Couldn't acquire DirectInput mouse device\n");
    return true;
}

bool DInput_ReacquireKeyboard()
{
    return Reacquire(g_Keyboard, __LINE__, "Couldn't ReAcquire, keyboard device not created.\n",
                     "Couldn't acquire DirectInput keyboard device\n");
}

bool DInput_ReacquireMouse()
{
    return Reacquire(g_Mouse, __LINE__, "Couldn't ReAcquire, Mouse device not created.\n",
                     "Couldn't acquire DirectInput mouse device\n");
}

bool DInput_ReadKeyboard()
{
    if (g_Keyboard == nullptr)
        return false;
    const HRESULT result = g_Keyboard->GetDeviceState(sizeof(g_KeyState), g_KeyState);
    if (SUCCEEDED(result))
        return true;
    // A state that could not be read holds no key down: a key released
    // while the device was lost must not stay down.
    std::memset(g_KeyState, 0, sizeof(g_KeyState));
    // Lost input is acquired again here, so a later read can succeed; the key state stays cleared
    // until then.
    if (result == DIERR_INPUTLOST)
    {
        Report(__LINE__, "Keyboard not acquired.");
        g_Keyboard->Acquire();
    }
    else
    {
        Report(__LINE__, "Warning failed to read DIKeyboard data");
    }
    return false;
}

bool DInput_ReadMouse(DInputMouseState* a_State)
{
    if (a_State == nullptr)
        return false;
    DIMOUSESTATE state{};
    const bool read = g_Mouse != nullptr && SUCCEEDED(g_Mouse->GetDeviceState(sizeof(state), &state));
    // The previous position is saved before the result is checked, so it survives a failed read.
    a_State->m_PreviousX = a_State->m_X;
    a_State->m_PreviousY = a_State->m_Y;
    if (!read)
    {
        // No reading: no movement and no button down, so nothing repeats.
        *a_State = DInputMouseState{0, 0, 0, 0, 0, a_State->m_PreviousX, a_State->m_PreviousY};
        return false;
    }
    // The high bit of a button byte means the button is pressed.
    a_State->m_LeftButton = (state.rgbButtons[0] & 0x80) != 0 ? 1 : 0;
    a_State->m_RightButton = (state.rgbButtons[1] & 0x80) != 0 ? 1 : 0;
    a_State->m_MiddleButton = (state.rgbButtons[2] & 0x80) != 0 ? 1 : 0;
    a_State->m_X = state.lX;
    a_State->m_Y = state.lY;
    return true;
}

bool DInput_IsKeyDown(int a_Key)
{
    // A key outside 0..255 fails the check instead of reading outside the table.
    NALO_ASSERT(a_Key >= 0 && a_Key < 256);
    return g_KeyState[a_Key] != 0;
}

bool DInput_IsJoystickPresent()
{
    JOYINFOEX info{};
    info.dwSize = sizeof(info);
    info.dwFlags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS;
    // Uses the multimedia joystick call, not DirectInput: true only when joystick 1 answers
    // without an error.
    return joyGetPosEx(JOYSTICKID1, &info) == JOYERR_NOERROR;
}

bool DInput_HasDirectInput()
{
    return g_DirectInput != nullptr;
}

bool DInput_HasKeyboard()
{
    return g_Keyboard != nullptr;
}

bool DInput_HasMouse()
{
    return g_Mouse != nullptr;
}
