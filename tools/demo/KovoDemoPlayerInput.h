// The demo player's input: the application's input actions (MoveForward,
// MoveBack, MoveLeft, MoveRight, TurnLeft, TurnRight, Jump, Walk, Fire) and
// the key script's sideways mouse movement, read once per frame from the
// program's input front, so a key script walks the player as a person would.
#pragma once

#include "KovoPlayerInput.h"

class CKovoDemoPlayerInput : public CKovoPlayerInput
{
public:
    // Radians the view turns per frame while a turn key is held, and per
    // pixel of sideways mouse movement.
    static constexpr float TURN_PER_FRAME = 0.05f;
    static constexpr float TURN_PER_PIXEL = 0.005f;

    std::unique_ptr<CKovoPlayerInput> Clone() const override;
    void Reset() override;
    // Reads the actions of the application's input; nothing without one.
    void Update() override;
    void SetHeading(float a_Heading) override { m_View.y = a_Heading; }
    void AddHeading(float a_Angle) override { m_View.y += a_Angle; }
    void Freeze(float a_RollAngle) override;
    void EndFreeze() override { m_Frozen = false; }
    Vec3d GetMoveDirection() override { return m_Direction; }
    Vec3d GetViewAngles() override { return m_View; }
    bool IsWalking() override { return m_Walking; }
    bool IsJumpPressed() override { return m_Jump; }
    bool IsActionPressed() override { return m_Action; }

private:
    Vec3d m_Direction{0.0f, 0.0f, 0.0f};
    Vec3d m_View{0.0f, 0.0f, 0.0f};
    bool m_Walking = false;
    bool m_Jump = false;
    bool m_Action = false;
    bool m_Frozen = false;
};
