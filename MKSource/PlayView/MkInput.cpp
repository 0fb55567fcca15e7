// The game's input front over the framework's input actions.
#include "MkInput.h"

#include "NaloMainWindow.h"

#include "Engine/Vec3d.h"

#include <cmath>

namespace
{
// Mouse counts per movement unit: 8 counts at sensitivity 1 give 1.0 on the axis.
constexpr float c_MouseScale = 0.125f;
// Indexed by GetWeaponChoice, which returns the position in this list.
constexpr const char* c_Weapons[] = {"Weapon1", "Weapon2", "Weapon3", "Weapon4", "Weapon5"};
} // namespace

CMkInput::CMkInput() = default;

CMkInput::~CMkInput() = default;

bool CMkInput::IsAction(const std::string& a_Name, bool a_Repeat, int a_ExtraKey)
{
    return IsActionActive(a_Name, a_Repeat, a_ExtraKey);
}

bool CMkInput::IsTapAction(const std::string& a_Name, bool a_Repeat, int a_ExtraKey)
{
    return IsActionPressed(a_Name, a_Repeat, a_ExtraKey);
}

void CMkInput::TakeMouseMovement(int& a_Dx, int& a_Dy)
{
    // Zeroed first so the caller gets (0, 0) when there is no main window.
    a_Dx = 0;
    a_Dy = 0;
    if (CNaloMainWindow* window = CNaloMainWindow::Instance())
        window->GetMouseMovement(a_Dx, a_Dy, GetInputHandle());
}

Vec3d CMkInput::GetMovement(bool& a_Moving)
{
    Vec3d result{0.0f, 0.0f, 0.0f};
    // The mouse moves the hero only when it is allowed and not used to look around. It feeds x
    // sideways and z forward and back, and reading it takes up the movement gathered so far.
    if (GetMouseAllowed() && !GetMouseLook())
    {
        int dx = 0;
        int dy = 0;
        TakeMouseMovement(dx, dy);
        const float sensitivity = GetMouseSensitivity();
        result.x = static_cast<float>(dx) * c_MouseScale * sensitivity;
        result.z = static_cast<float>(dy) * c_MouseScale * sensitivity;
    }
    if (IsAction("MoveForward", false, -1))
        result.z = -1.0f;
    else if (IsAction("MoveBack", false, -1))
        result.z = 1.0f;
    if (IsAction("MoveDown", false, -1))
        result.y = -1.0f;
    else if (IsAction("MoveUp", false, -1))
        result.y = 1.0f;
    // The turn keys also set x; GetSideStep tells the caller whether that x came from a side step.
    if (IsAction("MoveLeft", false, -1) || IsAction("TurnLeft", false, -1))
        result.x = -1.0f;
    else if (IsAction("MoveRight", false, -1) || IsAction("TurnRight", false, -1))
        result.x = 1.0f;
    const float length = std::sqrt(result.x * result.x + result.y * result.y + result.z * result.z);
    a_Moving = length != 0.0f;
    // Only vectors longer than 1 are normalised: forward plus left, (-1, 0, -1) of length about
    // 1.414, becomes about (-0.707, 0, -0.707), while a slow mouse vector shorter than 1 keeps its
    // length.
    if (length > 1.0f)
    {
        result.x /= length;
        result.y /= length;
        result.z /= length;
    }
    return result;
}

Vec3d CMkInput::GetExtraVector()
{
    return Vec3d{0.0f, 0.0f, 0.0f};
}

bool CMkInput::IsFirePressed()
{
    return IsAction("Fire", false, -1);
}

bool CMkInput::IsJumpPressed()
{
    return IsAction("Jump", false, -1);
}

bool CMkInput::IsScoresPressed()
{
    return IsAction("Scores", true, -1);
}

bool CMkInput::IsSizeUpPressed()
{
    return IsTapAction("SizeUp", true, -1);
}

bool CMkInput::IsSizeDownPressed()
{
    return IsTapAction("SizeDown", true, -1);
}

bool CMkInput::IsToggleConsolePressedWithKey(const CNaloInputHandle* a_Handle, int a_ExtraKey)
{
    // The console's own handle, which reads keys while the game's does not.
    return IsActionActive(a_Handle, "ToggleConsole", true, a_ExtraKey);
}

bool CMkInput::IsToggleConsolePressed()
{
    return IsAction("ToggleConsole", true, -1);
}

bool CMkInput::IsMenuPressed(int a_ExtraKey)
{
    return IsTapAction("Menu", true, a_ExtraKey);
}

bool CMkInput::IsPausePressed(int a_ExtraKey)
{
    return IsTapAction("Pause", true, a_ExtraKey);
}

bool CMkInput::IsQuitPressed()
{
    return IsTapAction("Quit", false, -1);
}

bool CMkInput::GetSideStep()
{
    // Only the move keys count here, not TurnLeft or TurnRight.
    return IsAction("MoveLeft", false, -1) || IsAction("MoveRight", false, -1);
}

int CMkInput::GetWeaponChoice()
{
    // The lowest index wins: Weapon1 and Weapon3 held together give 0.
    for (int i = 0; i < 5; ++i)
        if (IsAction(c_Weapons[i], false, -1))
            return i;
    return -1;
}
