// Key bindings in the settings files: the first run fills GAME.INI and the
// player profile, later runs read the three layers back, and faulty files
// are reported without ending the program.
#include "InputFrontTestSupport.h"

#include "NaloFormat.h"

#include <algorithm>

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

// The same through names of one code, within and beyond the virtual keys,
// and through a combination that only shares keys with the earlier one.
TEST_F(InputSettings, TheLaterActionKeepsACodeTwoNamesGive)
{
    const struct
    {
        const char* m_Table;
        const char* m_Keys[2];
        const char* m_Texts[2];
    } cases[] = {
        {"Key1=Up,38\nKey2=North,38\nKey3=Alt,18\n", {"Up", "North"}, {"", "Up"}},
        {"Key1=Big,300\nKey2=Huge,300\nKey3=Alt,18\n", {"Big", "Huge"}, {"", "Big"}},
        {"Key1=Big,-3\nKey2=Huge,-3\nKey3=Alt,18\n", {"Alt+Big", "Huge+Alt"}, {"", "Big+Alt"}},
        {"Key1=Up,38\nKey2=North,38\nKey3=Alt,18\n", {"Alt+Up", "North"}, {"Alt+Up", "Up"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Table);
        StartWith(std::string("[InputKeys]\nNrKeys=3\n") + c.m_Table +
                  "[InputActions]\nNrActions=2\nAction1=A\nAction2=B\n[InputActionDefaults]\nA=" + c.m_Keys[0] +
                  "\nB=" + c.m_Keys[1] + "\n");
        CKovoInputActions actions;
        EXPECT_EQ(Text(actions, "A"), c.m_Texts[0]);
        EXPECT_EQ(Text(actions, "B"), c.m_Texts[1]);
    }
}

// A layer's missing binding is written as the keys below it print and read
// back from that text. Where a code prints under a name that reads as
// another code (z is 2's first name, but the first z is 1), the keys read
// back are the text's, not the ones below; with the built-in table they are
// the same.
TEST_F(InputSettings, AMissingBindingTakesTheKeysItsWrittenTextReads)
{
    StartWith("[InputKeys]\nNrKeys=4\nKey1=Z,1\nKey2=z,2\nKey3=Y,2\nKey4=X,3\n"
              "[InputActions]\nNrActions=2\nAction1=A\nAction2=B\n[InputActionDefaults]\nA=Y\nB=X+Y\n",
              "");
    EXPECT_FALSE(KeyNamesReadBack());
    CKovoInputActions actions;
    EXPECT_EQ(Text(actions, "A"), "z");
    EXPECT_EQ(Text(actions, "B"), "X+z");
    actions.LoadBindings();
    EXPECT_EQ(IniValue(PlayerIni(), "KeyBinds", "A"), "z");
    EXPECT_EQ(IniValue(PlayerIni(), "KeyBinds", "B"), "X+z");
    EXPECT_EQ(Text(actions, "A"), "Z");
    EXPECT_EQ(Text(actions, "B"), "X+Z");

    StartWith("", "");
    EXPECT_TRUE(KeyNamesReadBack());
    CKovoInputActions builtIn;
    builtIn.LoadBindings();
    builtIn.LoadBindings();
    EXPECT_EQ(Text(builtIn, "Fire"), "LeftMouse,Control");
    EXPECT_EQ(Text(builtIn, "TurnLeft"), "Alt+Left");
    EXPECT_EQ(IniValue(PlayerIni(), "KeyBinds", "TurnLeft"), "Alt+Left");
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
    // A plus sign before the first key names no key of its own.
    EXPECT_EQ(Text(actions, "Fire"), "Space");
    EXPECT_EQ(Text(actions, "Walk"), "W");
    EXPECT_TRUE(HasReport("No such key 'Spcae'."));
    EXPECT_FALSE(HasReport("No such key ''."));
    EXPECT_TRUE(HasReport("No such key 'Nope'."));
    EXPECT_TRUE(HasTrace("The keys 'Shift+Nope' of action 'Walk' in [KeyBinds] of .\\Settings\\Player1.ini are skipped."));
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
    EXPECT_TRUE(HasReport("Key bindings of 2 action(s) were missing in [InputActionDefaults] of "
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

// A run killed after the action list was written but before its bindings
// must not leave the game without keys; a binding written empty (or blank)
// is the player's choice: the action has no key, and the line stays.
TEST_F(InputSettings, LostBindingsAreRestoredWithAReportEmptyOnesUnbind)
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
        const char* Quit;   // Quit's keys in play and in the player's file
        const char* Walk;   // the same for Walk
        const char* Report; // a part of the report of the lost ones
    } cases[] = {
        {"bindings never written", list, "", "F12", "Shift",
         "of 31 action(s) were missing in [InputActionDefaults]"},
        {"bindings written empty", list + "[InputActionDefaults]\nQuit=\nFire=\nJump=Space\n",
         "[KeyBinds]\nQuit=\nWalk=   \n", "", "", "of 28 action(s) were missing in [InputActionDefaults]"},
        {"the player's empty over game-wide keys", list + "[InputActionDefaults]\nQuit=F12\nWalk=W\n",
         "[KeyBinds]\nQuit=\nWalk=\t\n", "", "", "of 29 action(s) were missing in [InputActionDefaults]"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        StartWith(c.Game, c.Player);
        CKovoInputActions actions;
        actions.LoadBindings();
        EXPECT_EQ(Text(actions, "Quit"), c.Quit);
        EXPECT_EQ(Text(actions, "Walk"), c.Walk);
        EXPECT_EQ(IniValue(PlayerIni(), "KeyBinds", "Quit"), c.Quit);
        EXPECT_EQ(IniValue(PlayerIni(), "KeyBinds", "Walk"), c.Walk);
        EXPECT_TRUE(HasReportPart(c.Report));
        // Nothing of the player's file is reported: his missing lines simply
        // take the game-wide keys, his empty ones are his choice.
        EXPECT_FALSE(HasReportPart("[KeyBinds]"));
        EXPECT_FALSE(HasReportPart("No such key"));
    }
    // The game-wide empty lines stay as written.
    StartWith(list + "[InputActionDefaults]\nQuit=\nFire=\nJump=Space\n");
    CKovoInputActions actions;
    EXPECT_EQ(IniValue(GameIni(), "InputActionDefaults", "Quit"), "");
    EXPECT_EQ(IniValue(GameIni(), "InputActionDefaults", "Fire"), "");
    EXPECT_EQ(Text(actions, "Fire"), "");
}

TEST_F(InputSettings, NoKeyRowsGiveTheBuiltInTableWrittenOverTheOldRows)
{
    StartWith("[InputKeys]\nNrKeys=0\nKey1=Foo,5\n");
    CKovoInputActions actions;
    EXPECT_EQ(IniValue(GameIni(), "InputKeys", "NrKeys"), "91");
    EXPECT_EQ(IniValue(GameIni(), "InputKeys", "Key1"), "LeftMouse,1");
}

// The action list and the key table are written as a whole; GAME.INI must
// read line for line as after one write per row: rows already right kept,
// wrong ones replaced in place, missing ones added after the section's last
// line, the counts where they stood.
TEST_F(InputSettings, TheListAndTableWrittenTogetherGiveTheFileOfOneWriteARow)
{
    std::string table;
    {
        KovoKeyNameList rows;
        CreateBuiltInKeyNames(rows);
        for (int i = 0; i < rows.Count(); ++i)
            table += "Key" + std::to_string(i + 1) + "=" + rows[i].GetName() + "," + std::to_string(rows[i].GetCode()) +
                     "\n";
    }
    const auto lines = [](const std::string& a_Text, size_t a_From, size_t a_Count) {
        size_t at = 0;
        for (size_t i = 0; i < a_From; ++i)
            at = a_Text.find('\n', at) + 1;
        size_t end = at;
        for (size_t i = 0; i < a_Count; ++i)
            end = a_Text.find('\n', end) + 1;
        return a_Text.substr(at, end - at);
    };
    const struct
    {
        const char* m_Name;
        std::string m_Start;
        std::string m_Section; // what [InputKeys] must hold after the start
    } cases[] = {
        {"no file", "", "NrKeys=91\r\n" + [&] {
             std::string crlf;
             for (char c : table)
                 crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return crlf;
         }()},
        {"a count of none over old rows", "[InputKeys]\nKey2=Foo,5\nNrKeys=0\nKey1=LeftMouse,1\n\n[Next]\nA=1\n",
         "Key2=RightMouse,2\nNrKeys=91\nKey1=LeftMouse,1\n" + lines(table, 2, 89) + "\n"},
        {"a count of none, the section last", "[InputKeys]\r\nnrkeys=0\r\nKEY3=MiddleMouse,4",
         "nrkeys=91\r\nKEY3=MiddleMouse,4\r\n" + [&] {
             std::string crlf;
             for (char c : lines(table, 0, 2) + lines(table, 3, 88))
                 crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return crlf;
         }()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        StartWith(c.m_Start);
        {
            CKovoInputActions actions;
        }
        const std::string text = kovotest::ReadFile(GameIni());
        const size_t header = text.find("[InputKeys]");
        ASSERT_NE(header, std::string::npos);
        const size_t body = text.find('\n', header) + 1;
        // Key names hold brackets: the next section starts a line.
        const size_t next = text.find("\n[", body);
        EXPECT_EQ(text.substr(body, next == std::string::npos ? std::string::npos : next + 1 - body), c.m_Section);
    }
    // A table from the file is written back as it was read: a row too long
    // for a formatted text is cut as one is.
    const std::string longName(400, 'W');
    StartWith("[InputKeys]\nNrKeys=2\nKey1=Up,38\nKey2=" + longName + ",7\n");
    {
        CKovoInputActions table;
    }
    EXPECT_EQ(IniValue(GameIni(), "InputKeys", "Key1"), "Up,38");
    EXPECT_EQ(IniValue(GameIni(), "InputKeys", "Key2"), longName.substr(0, NALO_FORMAT_MAX));
    EXPECT_EQ(IniValue(GameIni(), "InputKeys", "NrKeys"), "2");

    // An action list of none over old rows: a right row stays, a wrong one
    // is replaced in place, the rest follow.
    StartWith("[InputActions]\nAction2=MoveForward\nNrActions=0\nAction1=Wrong\n");
    CKovoInputActions actions;
    std::string rest;
    for (int i = 2; i < actions.GetActionCount(); ++i)
        rest += "Action" + std::to_string(i + 1) + "=" + actions.GetAction(i).m_Name + "\n";
    const std::string text = kovotest::ReadFile(GameIni());
    EXPECT_EQ(text.substr(0, text.find("[InputKeys]")),
              "[InputActions]\nAction2=MoveForward\nNrActions=31\nAction1=Fire\n" + rest);
}

// The built-in keys, set again, give what they gave the first time: with
// the built-in table, with one where two names share a code (the later
// action takes the key, shown by the first row's name) and with one that
// lacks a name (reported each time).
TEST_F(InputSettings, BuiltInKeysSetAgainFollowTheKeyTable)
{
    const auto table = [](const std::string& a_Skip, int a_DownCode) {
        KovoKeyNameList rows;
        CreateBuiltInKeyNames(rows);
        std::string text;
        int count = 0;
        for (int i = 0; i < rows.Count(); ++i)
        {
            if (rows[i].GetName() == a_Skip)
                continue;
            const int code = rows[i].GetName() == "Down" ? a_DownCode : rows[i].GetCode();
            text += "Key" + std::to_string(++count) + "=" + rows[i].GetName() + "," + std::to_string(code) + "\n";
        }
        return "[InputKeys]\nNrKeys=" + std::to_string(count) + "\n" + text;
    };
    const struct
    {
        const char* m_Name;
        std::string m_GameIni;
        const char* m_Forward;
        const char* m_Back;
        const char* m_Quit;
        int m_Reports; // of the missing name, each time
    } cases[] = {
        {"built-in table", "", "Up", "Down", "F12", 0},
        {"Down has Up's code", table("", 38), "", "Up", "F12", 0},
        {"no F12", table("F12", 40), "Up", "Down", "", 1},
    };
    const auto missingF12 = [] {
        return std::count(Reports().begin(), Reports().end(), std::string("No such key 'F12'."));
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        StartWith(c.m_GameIni);
        CKovoInputActions actions;
        for (int round = 0; round < 3; ++round)
        {
            const auto before = missingF12();
            actions.SetBuiltInBindings();
            EXPECT_EQ(missingF12() - before, c.m_Reports);
            EXPECT_EQ(Text(actions, "MoveForward"), c.m_Forward);
            EXPECT_EQ(Text(actions, "MoveBack"), c.m_Back);
            EXPECT_EQ(Text(actions, "Quit"), c.m_Quit);
            EXPECT_EQ(Text(actions, "Fire"), "LeftMouse,Control");
            EXPECT_EQ(Text(actions, "TurnLeft"), "Alt+Left");
            EXPECT_EQ(actions.GetInputActionState(), IAS_LOADED_NOTHING);
            actions.LoadBindings();
        }
    }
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
