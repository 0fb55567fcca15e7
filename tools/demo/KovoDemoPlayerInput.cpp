// The demo player's input.
#include "KovoDemoPlayerInput.h"

#include "KovoDemoInput.h"

#include <cmath>

namespace
{
constexpr float c_Pi = 3.14159265f;

// Keeps the yaw in [-pi, pi) so that a long run does not lose precision.
float WrapAngle(float a_Angle)
{
    // Example: 3.5 gives fmod(6.64, 6.28) = 0.36, minus pi = -2.78. fmod keeps the sign of a
    // negative input, which the next line moves up by 2 pi.
    a_Angle = std::fmod(a_Angle + c_Pi, 2.0f * c_Pi);
    if (a_Angle < 0.0f)
        a_Angle += 2.0f * c_Pi;
    return a_Angle - c_Pi;
}
} // namespace

std::unique_ptr<CKovoPlayerInput> CKovoDemoPlayerInput::Clone() const
{
    return std::make_unique<CKovoDemoPlayerInput>(*this);
}

// Clears only the actions of one frame; the view angles and the frozen flag survive a reset.
void CKovoDemoPlayerInput::Reset()
{
    m_Direction = Vec3d{0.0f, 0.0f, 0.0f};
    m_Walking = m_Jump = m_Action = false;
}

// While frozen, Update still clears the actions but reads no input, so the player stands still
// until EndFreeze.
void CKovoDemoPlayerInput::Freeze(float a_RollAngle)
{
    Reset();
    m_View.z = a_RollAngle;
    m_Frozen = true;
}

void CKovoDemoPlayerInput::Update()
{
    // Reset comes first, so with no input front, or while frozen, the frame reports no movement
    // and the heading stays as it was.
    Reset();
    CKovoDemoInput* source = CKovoDemoInput::GetCurrent();
    if (source == nullptr || m_Frozen)
        return;
    CKovoDemoInput& input = *source;
    const auto held = [&input](const char* a_Action) { return input.IsActionActive(a_Action, false, -1); };
    // Negative z is forward.
    m_Direction.z = (held("MoveBack") ? 1.0f : 0.0f) - (held("MoveForward") ? 1.0f : 0.0f);
    m_Direction.x = (held("MoveRight") ? 1.0f : 0.0f) - (held("MoveLeft") ? 1.0f : 0.0f);
    m_Walking = held("Walk");
    m_Jump = held("Jump");
    m_Action = held("Fire");
    float turn = (held("TurnLeft") ? TURN_PER_FRAME : 0.0f) - (held("TurnRight") ? TURN_PER_FRAME : 0.0f);
    // Mouse movement to the right turns right: 20 pixels give -0.1 radians. The movement is taken
    // from the input, so each scripted move counts in one frame only.
    turn -= static_cast<float>(input.TakeScriptedMouseDx()) * TURN_PER_PIXEL;
    m_View.y = WrapAngle(m_View.y + turn);
}
