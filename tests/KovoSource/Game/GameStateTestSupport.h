// Test helpers of the game states: a stage that starts the engine wrapper on
// the software driver (640 x 480) in a child, with a driven wall clock, an
// empty sub-level and a world to play, and recording stand-ins for the game
// (with its state-change and modal protocols), the application, the texts
// and fonts, the menu cursor and the player's overlays.
#pragma once

#include "IKovoStateCommunicator.h"
#include "IKovoHUD.h"
#include "IKovoMenuCursor.h"
#include "IKovoStateFont.h"
#include "KovoGameState.h"
#include "KovoStatesApplicationLink.h"
#include "KovoStatesGameLink.h"
#include "KovoStatesTextLink.h"
#include "KovoSubLevel.h"

#include "KovoClock.h"
#include "KovoDriverDialog.h"
#include "KovoFrameRateStatistics.h"

#include "EngineTestSupport.h"
#include "GameTestSupport.h"

#include "Window/PlatformDialog.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace statetest
{
inline DWORD g_Now = 100000;
inline DWORD Now()
{
    return g_Now;
}
inline void Advance(int a_Milliseconds)
{
    g_Now += static_cast<DWORD>(a_Milliseconds);
}

// The picture the software driver showed last.
struct Picture
{
    bool Read() { return enginetest::ReadShownPicture(m_Pixels, m_Width, m_Height); }
    int Red(int a_X, int a_Y) const { return (Pixel(a_X, a_Y) >> 16) & 0xFF; }
    int Green(int a_X, int a_Y) const { return (Pixel(a_X, a_Y) >> 8) & 0xFF; }
    int Blue(int a_X, int a_Y) const { return Pixel(a_X, a_Y) & 0xFF; }
    uint32_t Pixel(int a_X, int a_Y) const { return m_Pixels[static_cast<size_t>(a_Y) * m_Width + a_X]; }

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    std::vector<uint32_t> m_Pixels;
};

// A font that records what it prints; every text measures 0.2 by 0.1.
class CRecordingFont : public IKovoStateFont
{
public:
    float GetTextWidth(const std::string&) override { return 0.2f; }
    float GetTextHeight(const std::string&) override { return 0.1f; }
    bool PrintTextAt(const std::string& a_Text, float a_X, float a_Y, float, float, float, float) override
    {
        m_Printed.push_back(a_Text);
        m_X = a_X;
        m_Y = a_Y;
        return true;
    }
    bool PrintOutlinedText(const std::string& a_Text, float a_X, float a_Y, float, float, float, float,
                           bool a_Thick) override
    {
        m_Outlined.push_back(a_Text);
        m_X = a_X;
        m_Y = a_Y;
        m_Thick = a_Thick;
        return true;
    }
    std::vector<std::string> m_Printed;
    std::vector<std::string> m_Outlined;
    float m_X = -1.0f;
    float m_Y = -1.0f;
    bool m_Thick = false;
};

class CTestTexts : public CKovoStatesTextLink
{
public:
    std::string GetText(int a_TextId) override
    {
        return a_TextId == 45 ? "Pause" : a_TextId == 46 ? "Please wait.." : "?";
    }
    CNaloRCPointer<IKovoStateFont> CreateFontAlways(const std::string& a_Family, int a_Size, int, bool) override
    {
        m_Families.push_back(a_Family);
        m_Sizes.push_back(a_Size);
        m_Font = CNaloRCPointer<CRecordingFont>(new CRecordingFont);
        return CNaloRCPointer<IKovoStateFont>(m_Font.Get());
    }
    std::vector<std::string> m_Families;
    std::vector<int> m_Sizes;
    CNaloRCPointer<CRecordingFont> m_Font;
};

// The application with a queue of window messages; a message's wParam of 1
// stands for the pause key being down when it is taken.
class CTestApplication : public CKovoStatesApplicationLink
{
public:
    bool IsMainWindowActive() override { return m_Active; }
    void ProcessMessages(bool a_CollectKeys) override
    {
        ++m_ProcessMessages;
        if (a_CollectKeys)
            ++m_KeyCollections;
    }
    bool GetFrameCalling() override { return m_FrameCalling; }
    bool IsConsoleActive() override { return m_Console; }
    void RenderConsole() override { ++m_ConsoleRenders; }
    void UpdateMouse() override { ++m_MouseUpdates; }
    bool ProcessMessage(MSG& a_Message) override
    {
        if (m_Messages.empty())
            return false;
        a_Message = m_Messages.front();
        m_Messages.pop_front();
        m_PauseDown = a_Message.wParam == 1;
        return true;
    }
    bool IsPausePressed(int a_ExtraKey) override
    {
        m_PauseKeys.push_back(a_ExtraKey);
        return m_PauseDown;
    }
    // The passes of the states over the frozen game: the pass numbered
    // m_QuitAtPass (from 0) asks to quit.
    bool TakeModalPass() override { return m_ModalPasses++ == m_QuitAtPass; }
    // Each wait for a message; with m_NoInput it runs out without one.
    bool WaitForMessage() override
    {
        ++m_Waits;
        return !m_NoInput;
    }
    void Post(bool a_PauseDown)
    {
        MSG message{};
        message.wParam = a_PauseDown ? 1 : 0;
        m_Messages.push_back(message);
    }

    bool m_Active = true;
    bool m_FrameCalling = true;
    bool m_Console = false;
    bool m_PauseDown = false;
    int m_ProcessMessages = 0;
    int m_KeyCollections = 0;
    int m_ConsoleRenders = 0;
    int m_MouseUpdates = 0;
    int m_Waits = 0;
    bool m_NoInput = false;
    int m_ModalPasses = 0;
    int m_QuitAtPass = -1;
    std::vector<int> m_PauseKeys;
    std::deque<MSG> m_Messages;
};

class CRecordingOverlay : public IKovoHUD, public IKovoStateCommunicator
{
public:
    CRecordingOverlay(std::vector<std::string>& a_Log, const char* a_Name) : m_Log(a_Log), m_Name(a_Name) {}
    void Draw(CKovoEngine& a_Engine) override
    {
        m_Log.push_back(std::string(m_Name) + (a_Engine.GetInFrame() ? " in frame" : " outside"));
    }
    std::vector<std::string>& m_Log;
    const char* m_Name;
};

class CTestMenuCursor : public IKovoMenuCursor
{
public:
    bool HandleKey(const MSG&) override
    {
        ++m_Keys;
        if (m_PopOnKey)
            m_Stack = 0;
        return true;
    }
    void DrawMenu(float a_X, float a_Y, const CNaloRCPointer<IKovoStateFont>& a_Font) override
    {
        ++m_Draws;
        m_X = a_X;
        m_Y = a_Y;
        m_FontGiven = a_Font.IsNotNull();
    }
    bool IsStackEmpty() override { return m_Stack == 0; }
    void ClearStack() override { m_Stack = 0; }
    bool IsBusy() override { return m_Busy; }

    int m_Stack = 1;
    bool m_PopOnKey = true;
    bool m_Busy = false;
    int m_Keys = 0;
    int m_Draws = 0;
    float m_X = 0.0f;
    float m_Y = 0.0f;
    bool m_FontGiven = false;
};

// The game: its states, the state-change protocol with the fade loops and
// the modal loop, the way the game class runs them.
class CTestGame : public CKovoStatesGameLink
{
public:
    int GetCurrentStateId() override { return m_Current; }
    CKovoGameState* GetGameState(int a_State) override { return m_States[a_State].get(); }
    CNaloRCPointer<IKovoEngineSubLevel> GetEmptySubLevel() override { return m_EmptySubLevel; }
    CNaloRCPointer<CKovoSubLevel> GetCurrentSubLevel() override { return m_SubLevel; }
    CNaloRCPointer<IKovoEngineSubLevel> GetEngineSubLevel(const CNaloRCPointer<CKovoSubLevel>&) override
    {
        return m_PlayWorld;
    }
    void ShowMessages() override { m_Log.push_back("messages"); }
    CNaloRCPointer<IKovoStateFont> GetMenuFont() override { return m_MenuFont; }
    CNaloRCPointer<IKovoStateFont> GetTextFont() override { return m_TextFont; }
    CNaloRCPointer<CKovoBitmap> GetBlackBitmap() override { return m_BlackBitmap; }
    IKovoHUD* GetPlayerHUD(CKovoGO&) override { return m_HUD.get(); }
    IKovoStateCommunicator* GetPlayerCommunicator(CKovoGO&) override { return m_Communicator.get(); }
    CKovoFrameRateStatistics& GetEngineFrameRate(CKovoSubLevel&) override { return m_EngineFrameRate; }
    CKovoFrameRateStatistics& GetGameFrameRate(CKovoSubLevel&) override { return m_GameFrameRate; }

    template <class TState>
    TState& Make(int a_State)
    {
        auto* state = new TState(*this, a_State, GetGameStateName(a_State));
        m_States[a_State].reset(state);
        return *state;
    }

    // The fade loop of the game: Handle until the state reaches a_Until;
    // the number of Handle calls (at most a_Limit).
    int Fade(CKovoGameState& a_State, int a_Set, int a_Until, int a_StepMs, int a_Limit = 1000)
    {
        if (!a_State.UsesFade())
        {
            a_State.SetFadeState(a_Until);
            return 0;
        }
        int handles = 0;
        while (a_State.GetFadeState() != a_Until && handles < a_Limit)
        {
            if (a_State.GetFadeState() != a_Set)
                a_State.SetFadeState(a_Set);
            a_State.Handle();
            ++handles;
            Advance(a_StepMs);
        }
        return handles;
    }
    // A state change: fade out, leave, enter, fade in; the Handle calls of
    // the two fades.
    std::pair<int, int> ChangeState(int a_State, int a_StepMs = 0)
    {
        CKovoGameState& old = *m_States[m_Current];
        const int out = Fade(old, CKovoGameState::FS_FADING_OUT, CKovoGameState::FS_FADED_OUT, a_StepMs);
        old.Leave();
        m_Current = a_State;
        CKovoGameState& now = *m_States[m_Current];
        now.Enter();
        const int in = Fade(now, CKovoGameState::FS_FADING_IN, CKovoGameState::FS_SHOWN, a_StepMs);
        return {out, in};
    }
    // Enter, Handle until finished (at most a_Limit frames), Leave; the frames.
    int RunModally(CKovoGameState& a_State, int a_Limit, const std::function<void(int)>& a_BeforeFrame = {})
    {
        a_State.Enter();
        int frames = 0;
        do
        {
            if (a_BeforeFrame)
                a_BeforeFrame(frames);
            a_State.Handle();
            ++frames;
        } while (!a_State.IsFinished() && frames < a_Limit);
        a_State.Leave();
        return frames;
    }

    std::unique_ptr<CKovoGameState> m_States[GS_NR_STATES];
    int m_Current = GS_NONE;
    CNaloRCPointer<IKovoEngineSubLevel> m_EmptySubLevel;
    CNaloRCPointer<IKovoEngineSubLevel> m_PlayWorld;
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
    CNaloRCPointer<IKovoStateFont> m_MenuFont;
    CNaloRCPointer<IKovoStateFont> m_TextFont;
    CNaloRCPointer<CKovoBitmap> m_BlackBitmap;
    std::vector<std::string> m_Log;
    std::unique_ptr<CRecordingOverlay> m_HUD;
    std::unique_ptr<CRecordingOverlay> m_Communicator;
    CKovoFrameRateStatistics m_EngineFrameRate{"engine"};
    CKovoFrameRateStatistics m_GameFrameRate{"game"};
};

// The sub-level the game plays, with one active recording object (the
// player when asked), and the object side's game link installed.
struct PlayedSubLevel
{
    PlayedSubLevel(CTestGame& a_Game, const std::string& a_ObjectName, bool a_IsPlayer) : m_Game(a_Game)
    {
        CKovoGameLink::Install(&m_ObjectGame);
        a_Game.m_SubLevel = CNaloRCPointer<CKovoSubLevel>(new CKovoSubLevel("SubLevel1_1"));
        m_Object = new gametest::CRecordingGO(a_ObjectName);
        m_Object->SetActive(true);
        a_Game.m_SubLevel->AddGameObject(m_Object);
        if (a_IsPlayer)
            a_Game.m_SubLevel->SetPlayer(m_Object);
    }
    // The states go first: the in-game state holds the sub-level too.
    ~PlayedSubLevel()
    {
        for (auto& state : m_Game.m_States)
            state.reset();
        m_Game.m_SubLevel.Release();
        CKovoGameLink::Install(nullptr);
    }
    CTestGame& m_Game;
    gametest::CRecordingGame m_ObjectGame;
    gametest::CRecordingGO* m_Object = nullptr;
};

// Inside a child: the engine on the software driver at 640 x 480, the
// driven wall clock, the links installed, the empty sub-level and the play
// world (each an engine world holding the fade bitmap) attached to the
// engine.
class Stage
{
public:
    Stage()
    {
        CKovoClock::SetTimeSource(Now);
        PlatformSetDialogScript([](HWND a_Dialog) {
            PlatformDialogSelect(a_Dialog, IDC_DRIVER_LIST, 1);
            PlatformDialogSelect(a_Dialog, IDC_MODE_LIST, 5);
            PlatformDialogClick(a_Dialog, IDC_DRIVER_OK);
        });
        if (s_Parts != nullptr)
            CKovoEngine::SetParts(s_Parts);
        m_Ok = m_Start.Init();
        if (!m_Ok)
            return;
        CKovoStatesGameLink::Install(&m_Game);
        CKovoStatesApplicationLink::Install(&m_Application);
        CKovoStatesTextLink::Install(&m_Texts);
        for (int i = 0; i < 2; ++i)
        {
            m_Worlds[i] = geWorld_Create(nullptr);
            m_SubLevels[i] = CNaloRCPointer<enginetest::TestSubLevel>(
                new enginetest::TestSubLevel(m_Worlds[i], Engine().GetEngine(), i == 0 ? "empty sublevel" : "play"));
            const CNaloRCPointer<IKovoEngineSubLevel> subLevel(m_SubLevels[i].Get());
            CKovoGameState::AddFadeBitmap(subLevel);
            Engine().AddSubLevel(subLevel);
        }
        m_Game.m_EmptySubLevel = CNaloRCPointer<IKovoEngineSubLevel>(m_SubLevels[0].Get());
        m_Game.m_PlayWorld = CNaloRCPointer<IKovoEngineSubLevel>(m_SubLevels[1].Get());
        // The start's own reports (no input device in a test) are not the states'.
        kovotest::g_Reports.clear();
    }
    ~Stage()
    {
        for (auto& state : m_Game.m_States)
            state.reset();
        m_Game.m_SubLevel.Release();
        m_Game.m_EmptySubLevel.Release();
        m_Game.m_PlayWorld.Release();
        m_Game.m_BlackBitmap.Release();
        if (m_Ok)
            for (auto& subLevel : m_SubLevels)
            {
                Engine().RemoveSubLevel(CNaloRCPointer<IKovoEngineSubLevel>(subLevel.Get()));
                subLevel->RemoveAllBitmaps();
            }
        CKovoStatesTextLink::Install(nullptr);
        CKovoStatesApplicationLink::Install(nullptr);
        CKovoStatesGameLink::Install(nullptr);
        m_Start.End();
        for (int i = 0; i < 2; ++i)
        {
            m_SubLevels[i].Release();
            if (m_Worlds[i] != nullptr)
                geWorld_Free(m_Worlds[i]);
        }
        CKovoClock::SetTimeSource(nullptr);
    }
    CKovoEngine& Engine() { return m_Start.Engine(); }
    static Picture Shown()
    {
        Picture picture;
        EXPECT_TRUE(picture.Read());
        return picture;
    }

    // Parts the next stage's engine is made with in place of the start's.
    static inline IKovoEngineParts* s_Parts = nullptr;

    enginetest::Start m_Start;
    bool m_Ok = false;
    geWorld* m_Worlds[2] = {nullptr, nullptr};
    CNaloRCPointer<enginetest::TestSubLevel> m_SubLevels[2];
    CTestGame m_Game;
    CTestApplication m_Application;
    CTestTexts m_Texts;
};

// A temporary program folder with the software driver, the driver dialog
// chosen over the automatic choice, and the screens' bitmaps: a red
// "fade.bmp", a green progress bar with an opaque alpha map, a blue
// "black.bmp" whose alpha map is half transparent.
class StatesTest : public enginetest::EngineFolder
{
protected:
    void SetUp() override
    {
        EngineFolder::SetUp();
        PutDrivers(enginetest::SOFTWARE);
        Write("Settings/Computer.ini", "[Display]\r\nAutoSelectDriver=0\r\n");
        enginetest::WriteBitmap(m_Folder, "fade.bmp", 8, 8, 0xFF0000);
        enginetest::WriteBitmap(m_Folder, "progress.bmp", 8, 8, 0x00FF00);
        enginetest::WriteBitmap(m_Folder, "progress_a.bmp", 8, 8, 0xFFFFFF);
        enginetest::WriteBitmap(m_Folder, "black.bmp", 8, 8, 0x0000FF);
        enginetest::WriteBitmap(m_Folder, "black_a.bmp", 8, 8, 0x808080);
    }
    // Runs the body on a started stage in a child, which must pass.
    void OnStage(const std::function<void(Stage&)>& a_Body)
    {
        const int code = kovotest::RunInChild(m_Folder, [&] {
            Stage stage;
            ASSERT_TRUE(stage.m_Ok);
            a_Body(stage);
        });
        EXPECT_EQ(code, 0);
    }
};
} // namespace statetest
