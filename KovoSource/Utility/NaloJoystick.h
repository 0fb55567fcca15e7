// One joystick read through the multimedia joystick calls, turned into up to
// 14 pressed flags that each stand for a virtual key (directions, buttons).
#pragma once

#include "NaloObject.h"

class CNaloJoystick : public CNaloObject
{
public:
    static constexpr int SLOT_LEFT = 0;
    static constexpr int SLOT_RIGHT = 1;
    static constexpr int SLOT_UP = 2;
    static constexpr int SLOT_DOWN = 3;
    static constexpr int SLOT_FIRST_BUTTON = 4;
    static constexpr int NR_BUTTONS = 10;
    static constexpr int NR_SLOTS = SLOT_FIRST_BUTTON + NR_BUTTONS;

    CNaloJoystick();

    // Looks for joystick 0, then 1; returns the id found (-1 for none).
    int Detect();
    // Arrows for the directions; control, alt, space and return for buttons 1-4.
    void SetDefaultKeys();
    void SetKey(int a_Slot, int a_VirtualKey);
    // Polls the joystick (when there is one and it is enabled).
    void Update();
    // Sets the pressed flags from a position and a button mask.
    void Evaluate(int a_X, int a_Y, unsigned a_Buttons);
    void ClearState();

    bool IsButtonDown(int a_VirtualKey) const;
    bool IsAvailable() const { return m_Id >= 0 && m_Enabled; }
    // Returns the new enabled state.
    bool SetDisabled(bool a_Disabled);
    void SetDeadZone(double a_Fraction);

    int GetId() const { return m_Id; }
    double GetDeadZone() const { return m_DeadZone; }
    int GetKey(int a_Slot) const;
    bool IsSlotPressed(int a_Slot) const;

private:
    struct Slot
    {
        int m_VirtualKey = 0;
        bool m_Pressed = false;
    };

    int m_Id;
    bool m_Enabled;
    Slot m_Slots[NR_SLOTS];
    int m_RestX;
    int m_RestY;
    int m_MinX;
    int m_MaxX;
    int m_MinY;
    int m_MaxY;
    double m_DeadZone;
};
