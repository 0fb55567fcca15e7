// The wrapper's keyboard device.
#include "NaloDirectInputKeyboard.h"

#include "NaloDirectInput.h"

#include <cstring>

// Creation comes first because every later call needs m_Device2; the format and level are set
// before Acquire.
CNaloDirectInputKeyboard::CNaloDirectInputKeyboard()
{
    Create(GUID_SysKeyboard);
    GetCapabilities();
    SetDataFormat(&c_dfDIKeyboard);
    SetCooperativeLevel(DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    Acquire();
}

bool CNaloDirectInputKeyboard::IsKeyDown(int a_Code)
{
    // A code outside the key state is never down.
    if (a_Code < 0 || a_Code >= 256)
        return false;
    // The whole 256-byte state is read on every query, so each answer is current.
    HRESULT result = m_Device2->GetDeviceState(sizeof(m_KeyState), m_KeyState);
    // Lost input is re-acquired once and read again; any failure left zeroes the state, so no key
    // counts as down.
    if (result == DIERR_INPUTLOST)
    {
        Acquire();
        result = m_Device2->GetDeviceState(sizeof(m_KeyState), m_KeyState);
    }
    if (FAILED(result))
        std::memset(m_KeyState, 0, sizeof(m_KeyState));
    NALO_DI_CHECK(result);
    // Example: a key byte of 0x80 reads as down, 0x00 as up.
    return (m_KeyState[a_Code] & 0x80) != 0;
}
