// The hero's input record.
#include "MkPlayerInput.h"

#include "IMkHeroGame.h"

#include "MkInput.h"

#include "KovoInput.h"

namespace
{
constexpr float c_Pi = 3.14159265358979f;
}

std::unique_ptr<CKovoPlayerInput> CMkPlayerInput::Clone() const
{
    return std::make_unique<CMkPlayerInput>(*this);
}

void CMkPlayerInput::Reset()
{
    m_Movement = Vec3d{0.0f, 0.0f, 0.0f};
    m_Orientation = Vec3d{0.0f, 0.0f, 0.0f};
    // Also clears the hold flag, so a later EndFreeze leaves the x angle alone.
    m_ActionFlag = m_Jump = m_Moving = m_HoldFlag = m_SideStep = false;
}

void CMkPlayerInput::Update()
{
    IMkHeroGame* game = IMkHeroGame::Instance();
    CMkInput* input = game != nullptr ? game->GetGameInput() : nullptr;
    // Without a game or its input, the last frame's values stay.
    if (input == nullptr)
        return;
    ReadFrom(*input, input->GetSideStep());
}

void CMkPlayerInput::ReadFrom(CKovoInput& a_Input, bool a_SideStep)
{
    bool moving = false;
    // GetMovement fills moving through its reference as it returns the vector.
    m_Movement = a_Input.GetMovement(moving);
    m_Moving = moving;
    m_ActionFlag = a_Input.IsExtra1Pressed();
    m_Jump = a_Input.IsJumpPressed();
    m_SideStep = a_SideStep;
}

void CMkPlayerInput::SetYawFromClockHour(float a_Hour)
{
    // Hour 3 gives 3 x -1/12 x 2 pi = -pi/2; hour 0 gives 0.
    m_Orientation.y = a_Hour * -(1.0f / 12.0f) * 2.0f * c_Pi;
}

void CMkPlayerInput::SetViewAndFreeze(float a_Roll, float a_X, float a_Y, float a_Z)
{
    m_Orientation = Vec3d{a_X, a_Y, a_Z};
    // ClearActions then writes a_Roll into z, so a_Z does not stay.
    ClearActions(a_Roll);
}

void CMkPlayerInput::ClearActions(float a_Roll)
{
    // The action and hold flags are kept.
    m_Jump = m_Moving = m_SideStep = false;
    m_Movement = Vec3d{0.0f, 0.0f, 0.0f};
    m_Orientation.z = a_Roll;
}

void CMkPlayerInput::ApplyHoldFlag()
{
    if (m_HoldFlag)
        m_Orientation.x = 0.0f;
}
