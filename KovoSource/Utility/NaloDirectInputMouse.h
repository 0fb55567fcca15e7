// The wrapper's mouse: accumulated positions, the last movement and buttons.
#pragma once

#include "NaloDirectInputDevice.h"

class CNaloDirectInputMouse : public CNaloDirectInputDevice
{
public:
    static constexpr int NR_BUTTONS = 32;

    // System mouse, capabilities, the standard mouse format, non-exclusive
    // foreground level, acquired.
    CNaloDirectInputMouse();

    // Reads the state (re-acquiring lost input), adds the movement to the
    // positions and keeps it as the last movement, and sets the buttons.
    void Update();

    LONG GetX() const { return m_X; }
    LONG GetY() const { return m_Y; }
    LONG GetZ() const { return m_Z; }
    LONG GetDx() const { return m_Dx; }
    LONG GetDy() const { return m_Dy; }
    LONG GetDz() const { return m_Dz; }
    // 128 while down, else 0; buttons 4-31 are always 0.
    int GetButton(int a_Button) const;

private:
    LONG m_X = 0;
    LONG m_Y = 0;
    LONG m_Z = 0;
    LONG m_Dx = 0;
    LONG m_Dy = 0;
    LONG m_Dz = 0;
    int m_Buttons[NR_BUTTONS] = {};
};
