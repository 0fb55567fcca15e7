// The game's input front: the movement vector from held actions and the
// mouse, the action each question asks with its repeat flag and extra key,
// the side step and the weapon choice.
#include "MkInput.h"

#include "AssertTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// The key bindings and the main window's mouse are faked: which actions
// are held and how far the mouse moved is what these tests vary, without a
// keyboard or a window.
class CScriptedInput : public CMkInput
{
public:
    std::set<std::string> m_Held;
    // Name, repeat, extra key and whether a tap counts, per question.
    std::vector<std::tuple<std::string, bool, int, bool>> m_Asked;
    int m_Dx = 0;
    int m_Dy = 0;
    int m_MouseTaken = 0;

    void SetMouse(bool a_Allowed, bool a_Look, float a_Sensitivity)
    {
        m_MouseAllowed = a_Allowed;
        m_MouseLook = a_Look;
        m_MouseSensitivity = a_Sensitivity;
    }

protected:
    bool IsAction(const std::string& a_Name, bool a_Repeat, int a_ExtraKey) override
    {
        m_Asked.emplace_back(a_Name, a_Repeat, a_ExtraKey, false);
        return m_Held.count(a_Name) != 0;
    }
    bool IsTapAction(const std::string& a_Name, bool a_Repeat, int a_ExtraKey) override
    {
        m_Asked.emplace_back(a_Name, a_Repeat, a_ExtraKey, true);
        return m_Held.count(a_Name) != 0;
    }
    void TakeMouseMovement(int& a_Dx, int& a_Dy) override
    {
        ++m_MouseTaken;
        a_Dx = m_Dx;
        a_Dy = m_Dy;
    }
};

struct MovementCase
{
    std::set<std::string> m_Held;
    float m_X, m_Y, m_Z;
    bool m_Moving;
};

TEST(MkInputTest, HeldActionsGiveTheMovementVectorWithForwardDownAndLeftWinning)
{
    const MovementCase cases[] = {
        {{"MoveForward", "MoveRight"}, 0.70710677f, 0.0f, -0.70710677f, true},
        {{"MoveForward", "MoveBack"}, 0.0f, 0.0f, -1.0f, true},
        {{"MoveLeft", "MoveRight"}, -1.0f, 0.0f, 0.0f, true},
        {{"TurnRight"}, 1.0f, 0.0f, 0.0f, true},
        {{"MoveDown", "MoveUp"}, 0.0f, -1.0f, 0.0f, true},
        {{"MoveBack"}, 0.0f, 0.0f, 1.0f, true},
        {{}, 0.0f, 0.0f, 0.0f, false},
    };
    for (const MovementCase& c : cases)
    {
        CScriptedInput input;
        input.m_Held = c.m_Held;
        bool moving = !c.m_Moving;
        const Vec3d v = input.GetMovement(moving);
        EXPECT_NEAR(v.x, c.m_X, 1e-5f);
        EXPECT_NEAR(v.y, c.m_Y, 1e-5f);
        EXPECT_NEAR(v.z, c.m_Z, 1e-5f);
        EXPECT_EQ(moving, c.m_Moving);
        // All eight actions are asked without repeat or extra key.
        for (const auto& [name, repeat, extra, tap] : input.m_Asked)
        {
            EXPECT_FALSE(repeat) << name;
            EXPECT_EQ(extra, -1) << name;
        }
    }
}

TEST(MkInputTest, TheMouseMovesOnlyWithoutMouseLookAndAKeyReplacesItsComponent)
{
    CScriptedInput input;
    input.SetMouse(true, false, 0.5f);
    input.m_Dx = 8;
    input.m_Dy = -4;
    bool moving = false;
    Vec3d v = input.GetMovement(moving);
    EXPECT_FLOAT_EQ(v.x, 0.5f);
    EXPECT_FLOAT_EQ(v.z, -0.25f);
    EXPECT_TRUE(moving);
    input.m_Held = {"MoveBack"};
    v = input.GetMovement(moving);
    EXPECT_FLOAT_EQ(v.z, 1.0f / std::sqrt(1.25f));
    EXPECT_EQ(input.m_MouseTaken, 2);

    for (const auto& [allowed, look] : {std::pair{true, true}, std::pair{false, false}})
    {
        CScriptedInput other;
        other.SetMouse(allowed, look, 1.0f);
        other.m_Dx = 100;
        v = other.GetMovement(moving);
        EXPECT_FALSE(moving);
        EXPECT_EQ(other.m_MouseTaken, 0);
    }
    EXPECT_FLOAT_EQ(input.GetExtraVector().x, 0.0f);
}

// The keys a player taps (menu, pause, quit, view size) count a press let go
// between two frames; the held ones (moving, fire, jump) do not.
TEST(MkInputTest, EachQuestionAsksItsActionWithItsRepeatFlagExtraKeyAndTaps)
{
    CScriptedInput input;
    input.m_Held = {"Fire", "Menu"};
    EXPECT_TRUE(input.IsFirePressed());
    EXPECT_FALSE(input.IsJumpPressed());
    EXPECT_TRUE(input.IsMenuPressed(7));
    input.IsPausePressed(9);
    input.IsScoresPressed();
    input.IsSizeUpPressed();
    input.IsSizeDownPressed();
    input.IsToggleConsolePressed();
    input.IsQuitPressed();
    // The framework's extra queries stay the base's.
    EXPECT_FALSE(input.IsExtra1Pressed());
    EXPECT_FALSE(input.IsExtra5Pressed());
    const std::vector<std::tuple<std::string, bool, int, bool>> expected = {
        {"Fire", false, -1, false},    {"Jump", false, -1, false},         {"Menu", true, 7, true},
        {"Pause", true, 9, true},      {"Scores", true, -1, false},        {"SizeUp", true, -1, true},
        {"SizeDown", true, -1, true},  {"ToggleConsole", true, -1, false}, {"Quit", false, -1, true}};
    EXPECT_EQ(input.m_Asked, expected);
}

TEST(MkInputTest, TheWeaponChoiceIsTheFirstHeldAndTheSideStepEitherMoveKey)
{
    CScriptedInput input;
    EXPECT_EQ(input.GetWeaponChoice(), -1);
    EXPECT_FALSE(input.GetSideStep());
    input.m_Held = {"Weapon2", "Weapon4", "MoveRight"};
    EXPECT_EQ(input.GetWeaponChoice(), 1);
    EXPECT_TRUE(input.GetSideStep());
}

TEST(MkInputTest, BeforeInitEveryActionQuestionFailsItsCheck)
{
    const NaloAssertHandlerFunc previous = GetNaloAssertHandler();
    SetNaloAssertHandler(kovotest::RecordingHandler);
    CMkInput input;
    EXPECT_ASSERTION(input.IsFirePressed(), "m_InputHandle != NULL");
    bool moving = false;
    EXPECT_ASSERTION(input.GetMovement(moving), "m_InputHandle != NULL");
    EXPECT_ASSERTION(input.GetWeaponChoice(), "m_InputHandle != NULL");
    SetNaloAssertHandler(previous);
}
} // namespace
