// The joystick: detection, polling and the mapping of axes and buttons to keys.
#include "NaloJoystick.h"

#include "NaloTrace.h"

#include "Input/PlatformJoystick.h"

namespace
{
constexpr DWORD c_PollFlags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS; // 131

bool Poll(UINT a_Id, JOYINFOEX& a_Info)
{
    // The structure is cleared and its size set at every poll, as joyGetPosEx needs, and only X, Y
    // and buttons are asked for.
    a_Info = JOYINFOEX{};
    a_Info.dwSize = sizeof(a_Info);
    a_Info.dwFlags = c_PollFlags;
    return joyGetPosEx(a_Id, &a_Info) == JOYERR_NOERROR;
}
} // namespace

// m_Id starts at -1, so Detect, run here, reports no joystick unless a poll succeeds.
CNaloJoystick::CNaloJoystick()
    : m_Id(-1), m_Enabled(false), m_RestX(0), m_RestY(0), m_MinX(0), m_MaxX(0), m_MinY(0), m_MaxY(0),
      m_DeadZone(0.1)
{
    Detect();
}

int CNaloJoystick::Detect()
{
    JOYINFOEX info;
    // Only ids 0 and 1 are tried; the position from the first successful poll becomes the rest
    // position that Evaluate measures the dead zone from.
    for (UINT id = 0; id < 2; ++id)
    {
        if (Poll(id, info))
        {
            m_Id = static_cast<int>(id);
            m_Enabled = true;
            m_RestX = static_cast<int>(info.dwXpos);
            m_RestY = static_cast<int>(info.dwYpos);
            break;
        }
    }
    if (m_Id < 0)
    {
        NaloTrace("*-JS No Active Joystick found\n");
        return m_Id;
    }
    JOYCAPSA caps{};
    // When the capabilities cannot be read the range is left as it was; the range is only traced,
    // and Evaluate does not use it.
    if (joyGetDevCapsA(static_cast<UINT_PTR>(m_Id), &caps, sizeof(caps)) == JOYERR_NOERROR)
    {
        m_MinX = static_cast<int>(caps.wXmin);
        m_MaxX = static_cast<int>(caps.wXmax);
        m_MinY = static_cast<int>(caps.wYmin);
        m_MaxY = static_cast<int>(caps.wYmax);
    }
    NaloTrace("*-JS Active Joystick found : %d\n", m_Id);
    NaloTrace("*-JS Xbase : %d\n", m_RestX);
    NaloTrace("*-JS Ybase : %d\n", m_RestY);
    NaloTrace("*-JS Xmin  : %d\n", m_MinX);
    NaloTrace("*-JS Xmax  : %d\n", m_MaxX);
    NaloTrace("*-JS Ymin  : %d\n", m_MinY);
    NaloTrace("*-JS Ymax  : %d\n", m_MaxY);
    return m_Id;
}

void CNaloJoystick::SetDefaultKeys()
{
    if (m_Id < 0)
        return;
    // One key per slot, directions first and then buttons; the trailing zeros leave the remaining
    // buttons unbound.
    static const int keys[NR_SLOTS] = {37, 39, 38, 40, 17, 18, 32, 13, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < NR_SLOTS; ++i)
        m_Slots[i].m_VirtualKey = keys[i];
}

void CNaloJoystick::SetKey(int a_Slot, int a_VirtualKey)
{
    // A slot outside the table binds nothing rather than writing past it.
    if (a_Slot >= 0 && a_Slot < NR_SLOTS)
        m_Slots[a_Slot].m_VirtualKey = a_VirtualKey;
}

int CNaloJoystick::GetKey(int a_Slot) const
{
    return a_Slot >= 0 && a_Slot < NR_SLOTS ? m_Slots[a_Slot].m_VirtualKey : 0;
}

bool CNaloJoystick::IsSlotPressed(int a_Slot) const
{
    return a_Slot >= 0 && a_Slot < NR_SLOTS && m_Slots[a_Slot].m_Pressed;
}

void CNaloJoystick::Update()
{
    if (m_Id < 0 || !m_Enabled)
        return;
    JOYINFOEX info;
    // A failed poll releases every slot, so no key stays held from the last good reading.
    if (!Poll(static_cast<UINT>(m_Id), info))
    {
        for (Slot& slot : m_Slots)
            slot.m_Pressed = false;
        return;
    }
    Evaluate(static_cast<int>(info.dwXpos), static_cast<int>(info.dwYpos), info.dwButtons);
}

void CNaloJoystick::Evaluate(int a_X, int a_Y, unsigned a_Buttons)
{
    // All flags are cleared first; each direction compares against the rest value widened by
    // itself times m_DeadZone: with rest X 32000 and 0.1, left needs X below 28800 and right needs
    // X above 35200.
    for (Slot& slot : m_Slots)
        slot.m_Pressed = false;
    // The dead zone is a fraction of the rest value, not of the range.
    const double restX = m_RestX;
    const double restY = m_RestY;
    m_Slots[SLOT_LEFT].m_Pressed = a_X < restX - restX * m_DeadZone;
    m_Slots[SLOT_RIGHT].m_Pressed = a_X > restX + restX * m_DeadZone;
    m_Slots[SLOT_UP].m_Pressed = a_Y < restY - restY * m_DeadZone;
    m_Slots[SLOT_DOWN].m_Pressed = a_Y > restY + restY * m_DeadZone;
    // Bit k of the mask drives slot SLOT_FIRST_BUTTON + k; bits from NR_BUTTONS up are ignored.
    for (int k = 0; k < NR_BUTTONS; ++k)
        m_Slots[SLOT_FIRST_BUTTON + k].m_Pressed = ((a_Buttons >> k) & 1u) != 0;
}

void CNaloJoystick::ClearState()
{
    // Flags are cleared only while a joystick is available; those of a disabled one are left as
    // they were.
    if (m_Id < 0 || !m_Enabled)
        return;
    for (Slot& slot : m_Slots)
        slot.m_Pressed = false;
}

bool CNaloJoystick::IsButtonDown(int a_VirtualKey) const
{
    if (m_Id < 0 || !m_Enabled)
        return false;
    for (const Slot& slot : m_Slots)
        if (slot.m_VirtualKey == a_VirtualKey && slot.m_Pressed)
            return true;
    return false;
}

bool CNaloJoystick::SetDisabled(bool a_Disabled)
{
    m_Enabled = !a_Disabled;
    return m_Enabled;
}

void CNaloJoystick::SetDeadZone(double a_Fraction)
{
    // Fractions below 0.05 are raised to 0.05.
    if (a_Fraction > 1.0)
        m_DeadZone = 0.9;
    else if (a_Fraction < 0.05)
        m_DeadZone = 0.05;
    else
        m_DeadZone = a_Fraction;
}
