// The input front: preferences from the player profile, the input handle,
// the base answers, and a game-layer input whose questions are answered by
// the actions from keys pushed through the main window's queue.
#include "BareInput.h"
#include "InputFrontTestSupport.h"

#include "KovoInput.h"

#include "NaloInputHandle.h"

namespace
{
// Answers as the game layer's input does, from the actions.
class GameInput : public BareInput
{
public:
    // Builds x from MoveRight minus MoveLeft and z from MoveForward minus MoveBack through Axis,
    // so opposing actions cancel, and y stays 0. a_Moving is true only when x or z is nonzero. For
    // example, MoveLeft and MoveBack together give (-1, 0, -1), as the joystick test expects.
    Vec3d GetMovement(bool& a_Moving) override
    {
        const CNaloInputHandle* handle = GetInputHandle();
        Vec3d move{0, 0, 0};
        // Movement and Fire pass false as the third argument. Menu and Pause pass true and an
        // extra key, and the escape test shows those questions answer once per press rather than
        // on every pass.
        move.x = Axis(m_Actions.IsActionActive("MoveRight", handle, false),
                      m_Actions.IsActionActive("MoveLeft", handle, false));
        move.z = Axis(m_Actions.IsActionActive("MoveForward", handle, false),
                      m_Actions.IsActionActive("MoveBack", handle, false));
        a_Moving = move.x != 0 || move.z != 0;
        return move;
    }
    bool IsFirePressed() override { return m_Actions.IsActionActive("Fire", GetInputHandle(), false); }
    bool IsMenuPressed(int a_ExtraKey) override
    {
        return m_Actions.IsActionActive("Menu", GetInputHandle(), true, a_ExtraKey);
    }
    bool IsPausePressed(int a_ExtraKey) override
    {
        return m_Actions.IsActionActive("Pause", GetInputHandle(), true, a_ExtraKey);
    }

private:
    // Returns +1, -1 or 0. Holding both directions gives 1 - 1 = 0.
    static float Axis(bool a_Plus, bool a_Minus) { return (a_Plus ? 1.0f : 0.0f) - (a_Minus ? 1.0f : 0.0f); }
};

class Input : public InputFrontTest
{
protected:
    // The base fixture's setup runs first, then StartWith, so every test here starts from the same
    // prepared state.
    void SetUp() override
    {
        InputFrontTest::SetUp();
        StartWith("", "\n");
    }
};
} // namespace

// Before Init, the getters return the stored 0 to 100 values and the handle getter asserts. After
// Init, values are divided by 100, and any missing defaults are written into the player profile.
TEST_F(Input, PreferencesComeFromTheProfileWithTheirDefaultsWrittenBack)
{
    MakeWindow();
    BareInput input;
    // The same stored 50 reads as 0.5 once Init has run.
    EXPECT_FLOAT_EQ(input.GetMouseSensitivity(), 50.0f);
    EXPECT_FLOAT_EQ(input.GetXLookSensitivity(), 50.0f);
    EXPECT_TRUE(input.GetMouseLook());
    EXPECT_ASSERTION(input.GetInputHandle(), "m_InputHandle != NULL");
    EXPECT_EQ(kovotest::g_LastMessage, "You probably forgot to call CKovoInput::Init()");
    EXPECT_ASSERTION(input.IsActionActive("Fire", false, -1), "m_InputHandle != NULL");

    input.Init();
    EXPECT_FLOAT_EQ(input.GetMouseSensitivity(), 0.5f);
    // A stored 12.500000 gives 12.5 / 100 = 0.125 for both look sensitivities.
    EXPECT_FLOAT_EQ(input.GetXLookSensitivity(), 0.125f);
    EXPECT_FLOAT_EQ(input.GetYLookSensitivity(), 0.125f);
    EXPECT_FALSE(input.GetMouseInverse());
    EXPECT_TRUE(input.GetMouseLook());
    EXPECT_TRUE(input.GetMouseAllowed());
    EXPECT_TRUE(input.GetAlwaysRun());
    const struct
    {
        const char* m_Section;
        const char* m_Key;
        const char* m_Value;
    } keys[] = {
        {"Mouse", "Sensitivity", "50.000000"}, {"Mouse", "Inverse", "0"},     {"Mouse", "Look", "1"},
        {"Mouse", "Allowed", "1"},             {"Keyboard", "AlwaysRun", "1"}, {"Keyboard", "XLookSensitivity", "12.500000"},
        {"Keyboard", "YLookSensitivity", "12.500000"},
    };
    for (const auto& key : keys)
        EXPECT_EQ(IniValue(PlayerIni(), key.m_Section, key.m_Key), key.m_Value) << key.m_Key;

    // A second Init keeps the handle and reads the profile again.
    CNaloInputHandle* handle = input.GetInputHandle();
    EXPECT_EQ(handle->GetName(), "CKovoInput");
    EXPECT_FALSE(handle->IsExclusive());
    // The stored 150 is out of range. The second Init clamps it to 100, reads it as 1.0 and writes
    // back "100.000000". An Inverse of 7 reads as true.
    WritePrivateProfileStringA("Mouse", "Sensitivity", "150", PlayerIni().string().c_str());
    WritePrivateProfileStringA("Mouse", "Inverse", "7", PlayerIni().string().c_str());
    // After dropping the ini file-system instance, the next Init sees the values just written to
    // the file.
    CNaloIniFileSystem::DeleteInstance();
    input.Init();
    EXPECT_EQ(input.GetInputHandle(), handle);
    EXPECT_FLOAT_EQ(input.GetMouseSensitivity(), 1.0f);
    EXPECT_EQ(IniValue(PlayerIni(), "Mouse", "Sensitivity"), "100.000000");
    EXPECT_TRUE(input.GetMouseInverse());

    // The setter takes the 0 to 100 scale, so 25 reads back as 0.25, and 101 trips the range
    // assertion.
    input.SetMouseSensitivity(25.0f);
    EXPECT_FLOAT_EQ(input.GetMouseSensitivity(), 0.25f);
    EXPECT_ASSERTION(input.SetMouseSensitivity(101.0f), "(a_Sensitivity>=0.0f) && (a_Sensitivity<=100.0f)");

    // Release succeeds only once. After it, the handle getter asserts again, just as before Init.
    EXPECT_TRUE(input.ReleaseInputHandle());
    EXPECT_FALSE(input.ReleaseInputHandle());
    EXPECT_ASSERTION(input.GetInputHandle(), "m_InputHandle != NULL");
}

// Every BareInput question answers false even with Escape, P and Control held. IsActionActive
// still reports Fire and Menu, so the keys do reach the action bindings.
TEST_F(Input, TheBaseQuestionsNeverFire)
{
    CNaloMainWindow& window = MakeWindow();
    BareInput input;
    input.Init();
    Key(window, VK_ESCAPE, true);
    Key(window, 'P', true);
    Key(window, VK_CONTROL, true);
    // Starting from true shows that GetMovement clears the flag.
    bool moving = true;
    input.GetMovement(moving);
    EXPECT_FALSE(moving);
    EXPECT_FALSE(input.IsFirePressed() || input.IsJumpPressed() || input.IsExtra1Pressed() ||
                 input.IsExtra2Pressed(1) || input.IsExtra3Pressed() || input.IsExtra4Pressed() ||
                 input.IsExtra5Pressed() || input.IsScoresPressed() || input.IsSizeUpPressed() ||
                 input.IsSizeDownPressed() || input.IsToggleConsolePressedWithKey(nullptr, 27) ||
                 input.IsToggleConsolePressed() || input.IsMenuPressed(27) || input.IsPausePressed(27) ||
                 input.IsQuitPressed() || input.AreFastKeysOn());
    // The front's own questions still see the keys.
    EXPECT_TRUE(input.IsActionActive("Fire", false, -1));
    EXPECT_TRUE(input.IsActionActive(input.GetInputHandle(), "Menu", false, -1));
}

TEST_F(Input, EscapeAnswersTheMenuAndPauseQuestions)
{
    CNaloMainWindow& window = MakeWindow();
    // GameInput answers through the actions, so here Escape reaches both Menu and Pause.
    GameInput input;
    input.Init();
    // The per-pass processing asks every pass, so the release is seen first.
    EXPECT_FALSE(input.IsMenuPressed(-1));
    EXPECT_FALSE(input.IsPausePressed(VK_ESCAPE));
    Key(window, VK_ESCAPE, true);
    // The front reads time from this clock, and the test moves it by hand to place each question.
    inputfront::g_Now = 10;
    EXPECT_TRUE(input.IsMenuPressed(-1));
    EXPECT_TRUE(input.IsPausePressed(VK_ESCAPE));
    inputfront::g_Now = 20;
    EXPECT_FALSE(input.IsMenuPressed(-1)); // auto-repeat: not again at once
    // After the release, neither question fires again.
    Key(window, VK_ESCAPE, false);
    EXPECT_FALSE(input.IsMenuPressed(-1));
    EXPECT_FALSE(input.IsPausePressed(-1));
}

TEST_F(Input, PlayerBindingsAndTheVirtualJoystickDriveTheMovement)
{
    AttachJoystick();
    CNaloMainWindow& window = MakeWindow();
    // With the default joystick keys, the stick feeds the movement actions once UpdateMouse has
    // run.
    window.GetJoystick().SetDefaultKeys();
    kovotest::WriteFile(PlayerIni(), "[KeyBinds]\nMoveForward=W\n");
    GameInput input;
    input.Init();
    // The profile's KeyBinds row sets MoveForward to W. BindKey on MoveBack returns "Down,S", so
    // the existing Down binding is kept and S is added after it.
    input.LoadActionBindings();
    EXPECT_EQ(input.GetActionKeysText("MoveForward"), "W");
    EXPECT_EQ(input.BindKey("MoveBack", CKovoInputActions::ParseCombination("S"), 0), "Down,S");

    bool moving = true;
    Vec3d move = input.GetMovement(moving);
    EXPECT_FALSE(moving);

    // An axis of 0 is full left and 65535 is full back, which gives (-1, -1).
    PlatformJoystickSetFakeAxis(m_Fake, 0, 0);     // stick left
    PlatformJoystickSetFakeAxis(m_Fake, 1, 65535); // stick back
    window.UpdateMouse();
    move = input.GetMovement(moving);
    EXPECT_TRUE(moving);
    EXPECT_FLOAT_EQ(move.x, -1.0f);
    EXPECT_FLOAT_EQ(move.z, -1.0f);

    // A value of 32767 centres both axes, so after UpdateMouse only W moves, giving x 0 and z 1.
    PlatformJoystickSetFakeAxis(m_Fake, 0, 32767);
    PlatformJoystickSetFakeAxis(m_Fake, 1, 32767);
    window.UpdateMouse();
    Key(window, 'W', true);
    move = input.GetMovement(moving);
    EXPECT_FLOAT_EQ(move.x, 0.0f);
    EXPECT_FLOAT_EQ(move.z, 1.0f);
    PlatformJoystickSetFakeButton(m_Fake, 0, true); // button 1 stands for Control
    window.UpdateMouse();
    EXPECT_TRUE(input.IsFirePressed());
}
