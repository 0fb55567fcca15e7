// One frame of what the player asks of the hero: the movement vector and
// whether it moves, jump, side step, the action flag, and the view
// orientation the hero turns. It is read from the game's input front once
// per frame; the framework player keeps this frame's and the last frame's
// copy and hands both to the hero.
#pragma once

#include "KovoPlayerInput.h"

#include "Engine/Vec3d.h"

class CKovoInput;

class CMkPlayerInput : public CKovoPlayerInput
{
public:
    CMkPlayerInput() = default;
    CMkPlayerInput(const CMkPlayerInput&) = default;
    CMkPlayerInput& operator=(const CMkPlayerInput&) = default;
    ~CMkPlayerInput() override = default;

    // ----- The framework's slots
    std::unique_ptr<CKovoPlayerInput> Clone() const override;
    void Reset() override;
    // Reads the application's game input; nothing changes without one.
    void Update() override;
    // The entity's or the respawn's clock hour.
    void SetHeading(float a_ClockHour) override { SetYawFromClockHour(a_ClockHour); }
    void AddHeading(float a_Angle) override { AddYaw(a_Angle); }
    void SetViewAndFreeze(float a_Roll, float a_X, float a_Y, float a_Z) override;
    void Freeze(float a_Roll) override { ClearActions(a_Roll); }
    Vec3d GetMoveDirection() override { return m_Movement; }
    Vec3d GetViewAngles() override { return m_Orientation; }
    // The game input's fifth query: its walk flag.
    bool IsWalking() override { return m_ActionFlag; }
    bool IsJumpPressed() override { return m_Jump; }
    // Any movement wish: the framework's restart after death takes it.
    bool IsActionPressed() override { return m_Moving; }
    void EndFreeze() override { ApplyHoldFlag(); }

    // ----- The game layer's names
    // Reads one frame from that input (x sideways, z +1 backwards).
    void ReadFrom(CKovoInput& a_Input, bool a_SideStep);
    // yaw = -h / 12 x 2 pi, so that the heading (yaw + pi/2) is the hour's.
    void SetYawFromClockHour(float a_Hour);
    void AddYaw(float a_Angle) { m_Orientation.y += a_Angle; }
    // Stops the movement wishes and sets the roll; the yaw stays.
    void ClearActions(float a_Roll);
    void ApplyHoldFlag();
    void SetHoldFlag(bool a_Hold) { m_HoldFlag = a_Hold; }

    Vec3d GetMovement() const { return m_Movement; }
    void SetMovement(const Vec3d& a_Movement) { m_Movement = a_Movement; }
    Vec3d GetOrientation() const { return m_Orientation; }
    void SetOrientation(const Vec3d& a_Orientation) { m_Orientation = a_Orientation; }
    bool GetActionFlag() const { return m_ActionFlag; }
    bool IsJumping() const { return m_Jump; }
    bool IsMoving() const { return m_Moving; }
    bool IsSideStep() const { return m_SideStep; }

private:
    Vec3d m_Orientation{0.0f, 0.0f, 0.0f};
    bool m_ActionFlag = false;
    bool m_Jump = false;
    bool m_Moving = false;
    bool m_HoldFlag = false;
    bool m_SideStep = false;
    Vec3d m_Movement{0.0f, 0.0f, 0.0f};
};
