// The in-game menu: keys pushed through the main window's real queue run
// the menu tree in the menu state over the frozen game; the volume slider
// keeps the master volume; the cheat menu's codes and switches act after
// the menu; the value functions' tables; the refusals outside play.
#include "IKovoPlayerGameProperties.h"
#include "KovoGameMenu.h"
#include "KovoGameState_GS_GAME.h"
#include "KovoGameState_GS_MENU.h"
#include "KovoMenuGameLink.h"

#include "KovoInput.h"
#include "KovoKeyName.h"
#include "KovoSoundSystem.h"
#include "KovoText.h"

#include "KovoGlobalSettings.h"
#include "KovoPlayerProfile.h"
#include "NaloMainWindow.h"
#include "NaloSetting.h"

#include "BareInput.h"
#include "GameStateTestSupport.h"
#include "MenuTestSupport.h"

#include "Runtime/PlatformProfile.h"
#include "Window/PlatformWindowTesting.h"

#include <stdexcept>

using namespace statetest;

namespace
{
// Routes the menu check through the action bindings instead of a fixed key. The "Menu" action is
// looked up with the input handle and the extra key, so the keys typed in a test only open the
// menu once Playing has run Init and LoadActionBindings.
class MenuInput : public BareInput
{
public:
    bool IsMenuPressed(int a_ExtraKey) override
    {
        return m_Actions.IsActionActive("Menu", GetInputHandle(), true, a_ExtraKey);
    }
};

// The engine made with the real sound system.
class SoundParts : public enginetest::TestParts
{
public:
    // Uses the real sound system so that Sound() can dynamic_cast the engine's one to
    // CKovoSoundSystem. A reference dynamic_cast throws std::bad_cast if the engine holds any
    // other type, and the volume tests read and set the master volume through this cast.
    std::unique_ptr<IKovoEngineSoundSystem> CreateSoundSystem() override
    {
        return std::make_unique<CKovoSoundSystem>();
    }
};

// The application taking the main window's own messages. The typed keys go
// into the window's queue one change a frame, as a hand would press them:
// the Menu action reads the keys' live state. A menu that never closes ends
// the test instead of hanging it.
class WindowApplication : public CTestApplication
{
public:
    explicit WindowApplication(CNaloMainWindow& a_Window) : m_Window(a_Window) {}
    // The window gets each message first. Only a message the window does not take lets one
    // scripted key change through, so a press and its release reach the window on separate passes
    // and the live key state can change between frames.
    bool ProcessMessage(MSG& a_Message) override
    {
        if (m_Window.ProcessMessage(a_Message))
            return true;
        if (!m_Script.empty())
        {
            EXPECT_TRUE(PlatformInjectKey(m_Window.GetWindowHandle(), m_Script.front().first, m_Script.front().second));
            m_Script.pop_front();
        }
        return false;
    }
    // Every frame that polls the mouse counts toward a limit of 200. Past it the exception ends
    // the test. The counter is never reset here, so a test that runs the menu several times must
    // zero m_MouseUpdates before each run.
    void UpdateMouse() override
    {
        if (++m_MouseUpdates > 200)
            throw std::runtime_error("the menu did not close");
        m_Window.UpdateMouse();
    }
    CNaloMainWindow& m_Window;
    // Pairs of virtual-key code and pressed flag, consumed from the front, one pair per unhandled
    // message.
    std::deque<std::pair<int, bool>> m_Script;
};

// Player properties that write each cheat action into the log GameLink owns. The tests compare
// that log in order after the menu has closed.
class RecordingProperties : public IKovoPlayerGameProperties
{
public:
    explicit RecordingProperties(std::vector<std::string>& a_Log) : m_Log(a_Log) {}
    bool IsGodMode() override { return m_GodMode; }
    void SetGodMode(bool a_On) override
    {
        m_GodMode = a_On;
        // Only the value actually applied is logged. In the "god mode twice" case, turning it on
        // and off inside the menu leaves the single entry "god mode off".
        m_Log.push_back(a_On ? "god mode on" : "god mode off");
    }
    void GiveAll() override { m_Log.push_back("give all"); }
    void GiveAllButKeys() override { m_Log.push_back("give all but keys"); }
    // The menu asks for none of these.
    bool HasKeyItem(const std::string&) const override { return false; }
    // Logs the key's name and always reports success.
    bool GiveKeyItem(const std::string& a_Name) override
    {
        m_Log.push_back("key " + a_Name);
        return true;
    }
    // Both weapon calls log the same text, so the log cannot tell them apart.
    void EnableWeapons(bool) override { m_Log.push_back("weapons"); }
    void LooseAllWeapons() override { m_Log.push_back("weapons"); }
    std::vector<std::string>& m_Log;
    bool m_GodMode = false;
};

class GameLink : public CKovoMenuGameLink
{
public:
    // Installs itself as the menu's game link for as long as it lives. The destructor installs
    // null so that no later menu reaches a destroyed link.
    GameLink() { CKovoMenuGameLink::Install(this); }
    ~GameLink() override { CKovoMenuGameLink::Install(nullptr); }
    void PlayMenuSoundFile(const CKovoSoundFileName&) override { ++m_Sounds; }
    bool GetCheatsEnabled() override { return m_Cheats; }
    void FadeOutCurrentState() override { m_Log.push_back("fade out"); }
    void SetQuit(bool) override { m_Log.push_back("quit"); }
    void SetPendingSubLevelChange(const std::string& a_Name) override { m_Log.push_back("pending " + a_Name); }
    void ChangeToSubLevel(const std::string& a_Name) override { m_Log.push_back("change " + a_Name); }
    // The second entry is the one the level list opens on. In the "go to level" case one step left
    // from it selects the first entry, and the log shows that entry's world file path, not its
    // name.
    std::vector<KovoMenuSubLevel> GetAllSubLevels() override
    {
        return {{"SubLevel1_1", "Levels/Level1/SubLevel1_1.bsp", false},
                {"SubLevel1_2", "Levels/Level1/SubLevel1_2.bsp", true}};
    }
    CKovoInput* GetInput() override { return &m_Input; }
    // Returns null unless m_Player is set. This lets the cheat test show the menu still runs in a
    // sub-level without a player.
    IKovoPlayerGameProperties* GetPlayerGameProperties() override { return m_Player ? &m_Properties : nullptr; }
    void ShowText(int a_TextId) override { m_Texts.push_back(a_TextId); }

    MenuInput m_Input;
    bool m_Cheats = false;
    bool m_Player = false;
    RecordingProperties m_Properties{m_Log};
    int m_Sounds = 0;
    std::vector<std::string> m_Log;
    std::vector<int> m_Texts;
};

// The game in play, its menu state made, and the keys typed into the window.
struct Playing : PlayedSubLevel
{
    // The order matters here. Both states are made, GS_GAME is made current, then entered and
    // handled. After that the menu font is set, the input is initialised and its bindings loaded,
    // and last the scripted application is installed as the states' application link. Without that
    // link the menu's message loop would not see the scripted keys.
    explicit Playing(Stage& a_Stage) : PlayedSubLevel(a_Stage.m_Game, "Door", false), m_Stage(a_Stage)
    {
        CTestGame& game = a_Stage.m_Game;
        m_Play = &game.Make<CKovoGameState_GS_GAME>(GS_GAME);
        game.Make<CKovoGameState_GS_MENU>(GS_MENU);
        game.m_Current = GS_GAME;
        m_Play->Enter();
        m_Play->Handle();
        game.m_MenuFont = CNaloRCPointer<IKovoStateFont>(new CRecordingFont);
        m_Link.m_Input.Init();
        m_Link.m_Input.LoadActionBindings();
        CKovoStatesApplicationLink::Install(&m_Application);
        // The game keeps the menu bitmaps in the worlds it shows.
        {
            CKovoMenuCursor first;
        }
        menutest::ShowMenuBitmaps(a_Stage);
    }
    // Puts the stage's own application back as the link, undoing the install in the constructor.
    ~Playing() { CKovoStatesApplicationLink::Install(&m_Stage.m_Application); }
    void Type(std::initializer_list<int> a_Keys)
    {
        // Each key becomes a press followed by a release, matching the hand-typed pattern the
        // window application feeds in.
        for (int key : a_Keys)
        {
            m_Application.m_Script.emplace_back(key, true);
            m_Application.m_Script.emplace_back(key, false);
        }
    }

    Stage& m_Stage;
    // These initialisers depend on declaration order. m_Stage must be bound before m_Window reads
    // it, and m_Window before m_Application takes it.
    CNaloMainWindow& m_Window{*m_Stage.m_Start.m_Window};
    WindowApplication m_Application{m_Window};
    GameLink m_Link;
    CKovoGameState_GS_GAME* m_Play = nullptr;
};

class GameMenu : public menutest::MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // Stages built in this fixture take their engine parts from here, so they get the real
        // sound system. TearDown clears the pointer before the base teardown.
        Stage::s_Parts = &m_Parts;
    }
    void TearDown() override
    {
        Stage::s_Parts = nullptr;
        MenuTest::TearDown();
    }
    SoundParts m_Parts;
};

CKovoSoundSystem& Sound(Stage& a_Stage)
{
    return dynamic_cast<CKovoSoundSystem&>(*a_Stage.Engine().GetSoundSystem());
}

std::string IniValue(const std::string& a_File, const char* a_Section, const char* a_Key)
{
    char buffer[100];
    // A key that is absent yields the "<missing>" marker instead of an empty string. Values longer
    // than 99 characters are cut to fit the buffer and its terminator.
    GetPrivateProfileStringA(a_Section, a_Key, "<missing>", buffer, sizeof(buffer), a_File.c_str());
    return buffer;
}
} // namespace

// Starting from 0.5, one step right on the slider gives 0.6. That value must reach the engine and
// the default ini file, while the player file's music volume stays untouched. An empty log shows
// that Escape neither quit nor faded out.
TEST_F(GameMenu, TheVolumeSliderSetsAndKeepsTheMasterVolumeAndEscapeLeavesWithCodeZero)
{
    OnStage([](Stage& stage) {
        LoadKeyNames();
        Playing playing(stage);
        ASSERT_TRUE(Sound(stage).GetIsInitialized());
        Sound(stage).SetMasterVolume(0.5f);
        // Down to Sound (past the blank line), open it, one step right, out twice.
        playing.Type({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_RIGHT, VK_ESCAPE, VK_ESCAPE});
        CKovoGameMenu::DisplayMenu();
        EXPECT_FLOAT_EQ(Sound(stage).GetMasterVolume(), 0.6f);
        EXPECT_EQ(IniValue(CNaloSetting::GetDefaultIniFileName(), "Engine", "MasterVolume"), "0.600000");
        EXPECT_EQ(IniValue(GetPlayerIniFileName(), "Sound", "MusicVolume"), "<missing>");
        EXPECT_TRUE(playing.m_Link.m_Log.empty());
        // The open sound, the sub-menu's, the slider's tick and two closes.
        EXPECT_EQ(playing.m_Link.m_Sounds, 5);
        // Leaving the menu returns the game to the play state.
        EXPECT_EQ(stage.m_Game.m_Current, GS_GAME);
    });
}

// The "change next" entry and the collision switch are both logged or applied only once
// DisplayMenu returns. Text 41 is the one that announces collision is off.
TEST_F(GameMenu, TheCheatMenuChangesToTheNextSubLevelAndSwitchesFlyingAfterTheMenu)
{
    OnStage([](Stage& stage) {
        LoadKeyNames();
        Playing playing(stage);
        playing.m_Link.m_Cheats = true;
        ASSERT_TRUE(stage.Engine().GetCollisionEnabled());
        // Down to Cheats, open it; flying on (third line), back up to "Next level".
        playing.Type({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_DOWN, VK_DOWN, VK_RIGHT,
                      VK_UP, VK_UP, VK_RETURN});
        // No player in this sub-level: the menu still runs.
        CKovoGameMenu::DisplayMenu();
        EXPECT_EQ(playing.m_Link.m_Log, std::vector<std::string>{"change next"});
        EXPECT_FALSE(stage.Engine().GetCollisionEnabled());
        EXPECT_EQ(playing.m_Link.m_Texts, std::vector<int>{41});
        EXPECT_EQ(GetText(41), "Collision is now turned OFF. You can now fly through walls.");
        // Turns collision back on, to the value asserted at the start of the test.
        stage.Engine().SetCollisionEnabled(true);
    });
}

TEST_F(GameMenu, EachMenuCodeActsAfterTheMenu)
{
    OnStage([](Stage& stage) {
        LoadKeyNames();
        Playing playing(stage);
        playing.m_Link.m_Cheats = true;
        playing.m_Link.m_Player = true;
        // Six steps down and Return open the Cheats sub-menu, the same path the preceding test
        // takes.
        const int cheats[] = {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN};
        auto inCheats = [&](std::initializer_list<int> a_Keys) {
            std::vector<int> keys(std::begin(cheats), std::end(cheats));
            keys.insert(keys.end(), a_Keys);
            return keys;
        };
        const struct
        {
            const char* m_Name;
            std::vector<int> m_Keys;
            std::vector<std::string> m_Log;
            std::vector<int> m_Texts;
        } cases[] = {
            {"restart", {VK_DOWN, VK_RETURN}, {"pending restart"}, {}},
            {"quit", {VK_DOWN, VK_DOWN, VK_RETURN}, {"fade out", "quit"}, {}},
            // The level list starts at the current sub-level (the second).
            {"go to level", inCheats({VK_DOWN, VK_LEFT, VK_RETURN}), {"change Levels/Level1/SubLevel1_1.bsp"}, {}},
            {"give all", inCheats({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}), {"give all"}, {}},
            {"give all but keys", inCheats({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}), {"give all but keys"}, {}},
            // God mode on and off again: still applied, and said.
            {"god mode twice",
             inCheats({VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_ESCAPE, VK_ESCAPE}),
             {"god mode off"},
             {44}},
        };
        // Each case runs on the same Playing object. The log, the texts and the frame counter are
        // therefore cleared first, and the case's keys are queued before DisplayMenu consumes
        // them.
        for (const auto& menuCase : cases)
        {
            SCOPED_TRACE(menuCase.m_Name);
            playing.m_Link.m_Log.clear();
            playing.m_Link.m_Texts.clear();
            playing.m_Application.m_MouseUpdates = 0;
            for (int key : menuCase.m_Keys)
            {
                playing.m_Application.m_Script.emplace_back(key, true);
                playing.m_Application.m_Script.emplace_back(key, false);
            }
            CKovoGameMenu::DisplayMenu();
            EXPECT_EQ(playing.m_Link.m_Log, menuCase.m_Log);
            EXPECT_EQ(playing.m_Link.m_Texts, menuCase.m_Texts);
        }
    });
}

// Both refusals are reported without any menu sound being played. This shows the checks on the
// current state and the fade state come before the menu opens.
TEST_F(GameMenu, TheMenuIsRefusedOutsidePlayAndDuringAFade)
{
    OnStage([](Stage& stage) {
        Playing playing(stage);
        stage.m_Game.m_Current = GS_MENU;
        CKovoGameMenu::DisplayMenu();
        EXPECT_TRUE(enginetest::Reported("CKovoGame::DisplayMenu(): menu can only be invoked during GS_GAME"));
        stage.m_Game.m_Current = GS_GAME;
        playing.m_Play->SetFadeState(CKovoGameState::FS_FADING_OUT);
        CKovoGameMenu::DisplayMenu();
        EXPECT_TRUE(enginetest::Reported("CKovoGame::DisplayMenu(): menu cannot be invoked during fade in/out"));
        EXPECT_EQ(playing.m_Link.m_Sounds, 0);
    });
}

// 1.25 maps to index 2, the first of two equally near entries. 0.1 and 9.0, beyond the table's
// ends, map to 0 and 4.
TEST(GameMenuValues, NearestTableEntriesPreferTheFirstOfEquallyNearOnes)
{
    const struct
    {
        float m_Gamma;
        int m_Index;
    } gammas[] = {{1.2f, 2}, {1.25f, 2}, {0.1f, 0}, {9.0f, 4}, {0.75f, 1}};
    for (const auto& gamma : gammas)
        EXPECT_EQ(CKovoGameMenu::GammaToMenuIndex(gamma.m_Gamma), gamma.m_Index) << gamma.m_Gamma;
    EXPECT_EQ(CKovoGameMenu::ScreenSizeToMenuIndex(75.0f), 1);
    EXPECT_EQ(CKovoGameMenu::ScreenSizeToMenuIndex(100.0f), 4);
}
