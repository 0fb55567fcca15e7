// The wrapper's keyboard: the system keyboard with its 256-byte key state.
#pragma once

#include "NaloDirectInputDevice.h"

#include <cstdint>

class CNaloDirectInputKeyboard : public CNaloDirectInputDevice
{
public:
    // System keyboard, capabilities, the standard keyboard format,
    // non-exclusive foreground level, acquired.
    CNaloDirectInputKeyboard();

    // Reads the key state (re-acquiring lost input); the code's high bit.
    bool IsKeyDown(int a_Code);

private:
    uint8_t m_KeyState[256] = {};
};
