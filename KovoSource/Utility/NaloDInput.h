// The process-wide DirectInput keyboard and mouse that the main window reads
// when DirectInput is in use: creation, acquisition and the last states read.
// Every failure is an error report; the caller goes on without the device.
#pragma once

#include "Input/PlatformDirectInput.h"

#include <cstdint>

struct DInputMouseState
{
    uint8_t m_LeftButton = 0;
    uint8_t m_MiddleButton = 0;
    uint8_t m_RightButton = 0;
    int32_t m_X = 0; // movement of the last read
    int32_t m_Y = 0;
    int32_t m_PreviousX = 0; // movement of the read before
    int32_t m_PreviousY = 0;
};

// Creates the DirectInput object and the wanted devices; true when
// everything wanted was made. a_MouseState is cleared when the mouse is wanted.
bool InitInputDevices(HINSTANCE a_Instance, HWND a_Window, bool a_Keyboard, bool a_Mouse,
                      DInputMouseState* a_MouseState);
// Re-acquires the existing wanted devices; true when all were acquired.
bool ReAcquireInputDevices(bool a_Keyboard, bool a_Mouse);
// Unacquires the existing wanted devices; true.
bool UnAcquireInputDevices(bool a_Keyboard, bool a_Mouse);
// Unacquires and releases both devices and the DirectInput object.
bool DInput_ReleaseDevices();

bool DInput_CreateKeyboard(HWND a_Window);
bool DInput_CreateMouse(HWND a_Window, DInputMouseState* a_MouseState);
// False (and reported) when there is no device or it cannot be acquired.
bool DInput_ReacquireKeyboard();
bool DInput_ReacquireMouse();

// Reads the 256 key bytes; false on failure, when no key counts as down.
bool DInput_ReadKeyboard();
// Reads the mouse into a_State; false on failure, when the state shows no
// movement and no button down.
bool DInput_ReadMouse(DInputMouseState* a_State);
bool DInput_IsKeyDown(int a_Key);
bool DInput_IsJoystickPresent();

// Whether the object and the devices exist (the main window and tests ask).
bool DInput_HasDirectInput();
bool DInput_HasKeyboard();
bool DInput_HasMouse();
