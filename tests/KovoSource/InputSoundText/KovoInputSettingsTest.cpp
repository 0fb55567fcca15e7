// Key bindings in the settings files: the first run fills GAME.INI and the
// player profile, later runs read the three layers back, and faulty files
// are reported without ending the program.
#include "InputFrontTestSupport.h"

namespace
{
class InputSettings : public InputFrontTest
{
protected:
    static std::string Text(CKovoInputActions& a_Actions, const std::string& a_Name)
    {
        return CKovoInputActions::GetActionText(a_Actions.FindAction(a_Name), false);
    }
    static bool HasReportPart(const std::string& a_Part)
    {
        for (const std::string& report : Reports())
            if (report.find(a_Part) != std::string::npos)
                return true;
        return false;
    }
};
} // namespace

TEST_F(InputSettings, FirstRunWritesActionsKeysAndDefaultsSecondRunReadsThem)
{
    StartWith("", "\n");
    {
        CKovoInputActions actions;
        EXPECT_EQ(actions.GetActionCount(), 31);
        EXPECT_EQ(actions.GetInputActionState(), IAS_LOADED_DEFAULTS);
        EXPECT_EQ(IniValue(GameIni(), "InputActions", "NrActions"), "31");
        EXPECT_EQ(IniValue(GameIni(), "InputActions", "Action1"), "Fire");
        EXPECT_EQ(IniValue(GameIni(), "InputActions", "Action28"), "ToggleConsole");
        EXPECT_EQ(IniValue(GameIni(), "InputActions", "Action31"), "Quit");
        EXPECT_EQ(IniValue(GameIni(), "InputKeys", "NrKeys"), "91");
        EXPECT_EQ(IniValue(GameIni(), "InputKeys", "Key1"), "LeftMouse,1");
        EXPECT_EQ(IniValue(GameIni(), "InputKeys", "Key72"), "F12,123");
        EXPECT_EQ(IniValue(GameIni(), "InputKeys", "Key91"), "Period,190");
        const struct
        {
            const char* m_Action;
            const char* m_Keys;
        } defaults[] = {
            {"Fire", "LeftMouse,Control"}, {"TurnLeft", "Alt+Left"}, {"Jump", "RightMouse,Space"},
            {"Weapon0", "0"},              {"Weapon7", "7"},         {"WeaponNext", "]"},
            {"SizeUp", "Plus"},            {"ToggleConsole", "`"},  {"Menu", "Escape"},
            {"Pause", "P"},                {"Quit", "F12"},
        };
        for (const auto& row : defaults)
        {
            EXPECT_EQ(IniValue(GameIni(), "InputActionDefaults", row.m_Action), row.m_Keys) << row.m_Action;
            EXPECT_EQ(Text(actions, row.m_Action), row.m_Keys);
        }
        EXPECT_EQ(IniValue(PlayerIni(), "KeyBinds", "Fire"), "<missing>");
        actions.LoadBindings();
        EXPECT_EQ(actions.GetInputActionState(), IAS_LOADED_PLAYER);
        for (const auto& row : defaults)
            EXPECT_EQ(IniValue(PlayerIni(), "KeyBinds", row.m_Action), row.m_Keys) << row.m_Action;
    }

    // Second run: the game-wide default of Jump changed, the player gave Jump
    // only Space and Fire his own key; missing player lines come back.
    WritePrivateProfileStringA("InputActionDefaults", "Quit", "Q", GameIni().string().c_str());
    kovotest::WriteFile(PlayerIni(), "[KeyBinds]\nJump=Space\nFire=Enter\n");
    CNaloIniFileSystem::DeleteInstance();
    LoadKeyNames();
    CKovoInputActions actions;
    EXPECT_EQ(Text(actions, "Quit"), "Q");
    actions.LoadBindings();
    EXPECT_EQ(Text(actions, "Jump"), "Space");
    EXPECT_EQ(Text(actions, "Fire"), "Enter");
    EXPECT_EQ(Text(actions, "Quit"), "Q");
    EXPECT_EQ(IniValue(PlayerIni(), "KeyBinds", "Quit"), "Q");
    EXPECT_EQ(IniValue(PlayerIni(), "KeyBinds", "MoveLeft"), "Left");
    // RightMouse is bound to nothing now.
    for (int i = 0; i < actions.GetActionCount(); ++i)
        EXPECT_FALSE(CKovoInputActions::HasCombination(actions.GetAction(i), CKovoInputActions::ParseCombination("RightMouse")));
}

TEST_F(InputSettings, TheLaterActionKeepsAKeyTwoActionsName)
{
    StartWith("", "[KeyBinds]\nFire=Space\nJump=Space\n");
    CKovoInputActions actions;
    actions.LoadBindings();
    EXPECT_EQ(Text(actions, "Fire"), "");
    EXPECT_EQ(Text(actions, "Jump"), "Space");
    EXPECT_TRUE(HasTrace("WARNING!! One of the keys 'Space' for action 'Jump' was already bound to an action."));
    EXPECT_FALSE(HasTrace("WARNING!! One of the keys 'Space' for action 'Fire'"));
    EXPECT_FALSE(HasTrace("WARNING!! Key "));
}

TEST_F(InputSettings, AKeyRepeatedInOneBindingIsBoundOnceAtItsLastPlace)
{
    StartWith("", "[KeyBinds]\nFire=Space\nJump=Space,Shift+Space,space\n");
    CKovoInputActions actions;
    actions.LoadBindings();
    EXPECT_EQ(Text(actions, "Fire"), "");
    EXPECT_EQ(Text(actions, "Jump"), "Shift+Space,Space");
    EXPECT_TRUE(HasTrace("WARNING!! Key 'Space' for action 'Jump' was already bound to an action."));
    EXPECT_TRUE(HasTrace("WARNING!! One of the keys 'Space,Shift+Space,space' for action 'Jump' was already bound "
                         "to an action."));
}

TEST_F(InputSettings, MisspeltKeysAreReportedAndSkipped)
{
    StartWith("[InputActionDefaults]\nMenu=Escpae,F10\n",
              "[KeyBinds]\nJump=Spcae,RightMouse\nFire=+Space\nWalk=Shift+Nope,W\n");
    CKovoInputActions actions;
    EXPECT_EQ(Text(actions, "Menu"), "F10");
    EXPECT_TRUE(HasReport("No such key 'Escpae'."));
    actions.LoadBindings();
    EXPECT_EQ(Text(actions, "Jump"), "RightMouse");
    EXPECT_EQ(Text(actions, "Fire"), "");
    EXPECT_EQ(Text(actions, "Walk"), "W");
    EXPECT_TRUE(HasReport("No such key 'Spcae'."));
    EXPECT_TRUE(HasReport("No such key ''."));
    EXPECT_TRUE(HasReport("No such key 'Nope'."));
    EXPECT_TRUE(HasTrace("The keys '+Space' of action 'Fire' in [KeyBinds] of .\\Settings\\Player1.ini are skipped."));
    // The player's text stays as he wrote it.
    EXPECT_EQ(IniValue(PlayerIni(), "KeyBinds", "Jump"), "Spcae,RightMouse");
}

TEST_F(InputSettings, ACustomActionListLoadsEveryTime)
{
    StartWith("[InputActions]\nNrActions=5\nAction1=Fire\nAction2=Dance\nAction3=Jump\nAction5=Da=nce\n"
              "[InputActionDefaults]\nDance=D\n",
              "[KeyBinds]\nJump=J\n");
    CKovoInputActions actions;
    ASSERT_EQ(actions.GetActionCount(), 3);
    EXPECT_TRUE(HasReport("Action4 in [InputActions] of .\\Settings\\GAME.INI has no name; it is left out."));
    EXPECT_TRUE(HasReport("Action5 'Da=nce' in [InputActions] of .\\Settings\\GAME.INI cannot name a setting; it is "
                          "left out."));
    EXPECT_EQ(IniValue(GameIni(), "InputActions", "NrActions"), "3");
    // The built-in keys are the layer below on this path too: Fire's lost
    // game-wide line comes back with them, and that is reported.
    EXPECT_EQ(Text(actions, "Fire"), "LeftMouse,Control");
    EXPECT_EQ(IniValue(GameIni(), "InputActionDefaults", "Fire"), "LeftMouse,Control");
    EXPECT_TRUE(HasReport("Key bindings of 2 action(s) were missing or empty in [InputActionDefaults] of "
                          ".\\Settings\\GAME.INI; their default keys are restored: Fire, Jump."));
    for (int run = 0; run < 3; ++run)
    {
        actions.LoadBindings();
        EXPECT_EQ(Text(actions, "Dance"), "D") << run;
        EXPECT_EQ(Text(actions, "Jump"), "J") << run;
        EXPECT_EQ(Text(actions, "Fire"), "LeftMouse,Control") << run;
    }
    EXPECT_EQ(actions.ReadActionName(1), "Dance");
}

// A run killed after the action list was written but before its bindings, or
// one that wrote them empty, must not leave the game without keys.
TEST_F(InputSettings, LostOrEmptyBindingsAreRestoredWithAReport)
{
    std::string list = "[InputActions]\nNrActions=31\n";
    const char* names[] = {"Fire",    "MoveForward", "MoveBack", "TurnLeft",   "TurnRight",  "MoveLeft",
                           "MoveRight", "MoveUp",    "MoveDown", "Jump",       "Walk",       "Weapon0",
                           "Weapon1", "Weapon2",     "Weapon3",  "Weapon4",    "Weapon5",    "Weapon6",
                           "Weapon7", "WeaponNext",  "WeaponPrev", "LookUp",   "LookDown",   "CenterView",
                           "Scores",  "SizeUp",      "SizeDown", "ToggleConsole", "Menu",    "Pause",
                           "Quit"};
    for (int i = 0; i < 31; ++i)
        list += "Action" + std::to_string(i + 1) + "=" + names[i] + "\n";
    const struct
    {
        const char* Name;
        std::string Game;
        std::string Player;
        const char* Report;
    } cases[] = {
        {"bindings never written", list, "", "of 31 action(s) were missing or empty in [InputActionDefaults]"},
        {"bindings written empty", list + "[InputActionDefaults]\nQuit=\nFire=\nJump=Space\n",
         "[KeyBinds]\nQuit=\n", "of 30 action(s) were missing or empty in [InputActionDefaults]"},
    };
    for (const auto& c : cases)
    {
        StartWith(c.Game, c.Player);
        CKovoInputActions actions;
        actions.LoadBindings();
        EXPECT_EQ(Text(actions, "Quit"), "F12") << c.Name;
        EXPECT_EQ(Text(actions, "MoveForward"), "Up") << c.Name;
        EXPECT_EQ(IniValue(GameIni(), "InputActionDefaults", "Quit"), "F12") << c.Name;
        EXPECT_EQ(IniValue(PlayerIni(), "KeyBinds", "Quit"), "F12") << c.Name;
        EXPECT_TRUE(HasReportPart(c.Report)) << c.Name;
    }
    // The player's empty line is reported on its own.
    EXPECT_TRUE(HasReportPart("of 1 action(s) were missing or empty in [KeyBinds]"));
}

TEST_F(InputSettings, NoKeyRowsGiveTheBuiltInTableWrittenOverTheOldRows)
{
    StartWith("[InputKeys]\nNrKeys=0\nKey1=Foo,5\n");
    CKovoInputActions actions;
    EXPECT_EQ(IniValue(GameIni(), "InputKeys", "NrKeys"), "91");
    EXPECT_EQ(IniValue(GameIni(), "InputKeys", "Key1"), "LeftMouse,1");
}

TEST_F(InputSettings, TheLoadStatesFollowTheLayers)
{
    StartWith("[InputActionDefaults]\nMenu=F10\n", "[KeyBinds]\nPause=F9\n");
    CKovoInputActions actions;
    EXPECT_EQ(actions.GetInputActionState(), IAS_LOADED_DEFAULTS);
    EXPECT_EQ(Text(actions, "Menu"), "F10");
    actions.LoadBindings();
    EXPECT_EQ(Text(actions, "Pause"), "F9");
    // A change in memory is gone after the next load, which starts again
    // from the built-in keys.
    actions.BindKey("Quit", CKovoInputActions::ParseCombination("Q"), 1);
    actions.LoadBindings();
    EXPECT_EQ(actions.GetInputActionState(), IAS_LOADED_PLAYER);
    EXPECT_EQ(Text(actions, "Quit"), "F12");
    actions.SetBuiltInBindings();
    EXPECT_EQ(actions.GetInputActionState(), IAS_LOADED_NOTHING);
    EXPECT_EQ(Text(actions, "Menu"), "Escape");
    EXPECT_EQ(Text(actions, "Pause"), "P");
    actions.LoadDefaultBindings();
    EXPECT_EQ(actions.GetInputActionState(), IAS_LOADED_DEFAULTS);
    EXPECT_EQ(Text(actions, "Menu"), "F10");
    EXPECT_EQ(Text(actions, "Pause"), "P");
}

TEST_F(InputSettings, KeyNamesMissingFromACustomTableDoNotEndTheStart)
{
    // The table lacks Alt and every mouse name: those built-in keys are
    // reported and skipped, and the mouse simply has no key codes. A code no
    // key has is never held.
    StartWith("[InputKeys]\nNrKeys=4\nKey1=Left,37\nKey2=Escape,27\nKey3=Space,32\nKey4=Big,1000\n"
              "[InputActionDefaults]\nQuit=Big\n");
    CNaloMainWindow& window = MakeWindow();
    CKovoInputActions actions;
    EXPECT_EQ(Text(actions, "TurnLeft"), "");
    EXPECT_EQ(Text(actions, "MoveLeft"), "Left");
    EXPECT_EQ(Text(actions, "Jump"), "Space");
    EXPECT_TRUE(HasReport("No such key 'Alt'."));
    EXPECT_TRUE(HasReport("No such key 'LeftMouse'."));
    Key(window, VK_SPACE, true);
    EXPECT_TRUE(actions.IsActionActive("Jump", nullptr, false));
    EXPECT_FALSE(actions.IsActionActive("Fire", nullptr, false));
    EXPECT_FALSE(actions.IsActionActive("Quit", nullptr, false));
}
