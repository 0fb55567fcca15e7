// The wrapper's mouse device.
#include "NaloDirectInputMouse.h"

#include "NaloDirectInput.h"

CNaloDirectInputMouse::CNaloDirectInputMouse()
{
    Create(GUID_SysMouse);
    GetCapabilities();
    SetDataFormat(&c_dfDIMouse);
    SetCooperativeLevel(DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    Acquire();
}

void CNaloDirectInputMouse::Update()
{
    DIMOUSESTATE state{};
    // Lost input is re-acquired once and read again.
    HRESULT result = m_Device2->GetDeviceState(sizeof(state), &state);
    if (result == DIERR_INPUTLOST)
    {
        Acquire();
        result = m_Device2->GetDeviceState(sizeof(state), &state);
    }
    // The zeroed state adds no movement, so the positions stay and the last movement and buttons
    // read as none.
    if (FAILED(result))
        state = DIMOUSESTATE{};
    NALO_DI_CHECK(result);
    m_Dx = state.lX;
    m_Dy = state.lY;
    m_Dz = state.lZ;
    // Example: from 0, reads with lX 5 then -2 leave m_X at 3 and m_Dx at -2.
    m_X += state.lX;
    m_Y += state.lY;
    m_Z += state.lZ;
    // DIMOUSESTATE holds four buttons, so entries 4 to 31 stay 0; a set high bit gives 128.
    for (int i = 0; i < NR_BUTTONS; ++i)
        m_Buttons[i] = i < 4 && (state.rgbButtons[i] & 0x80) != 0 ? 128 : 0;
}

int CNaloDirectInputMouse::GetButton(int a_Button) const
{
    // A number outside 0 to 31 gives 0, as for a button that is up.
    return a_Button >= 0 && a_Button < NR_BUTTONS ? m_Buttons[a_Button] : 0;
}
