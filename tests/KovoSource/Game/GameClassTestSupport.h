// Test helpers of the game class: game states that log what happens to them
// and fade in a set number of frames, a game of those states whose hooks log
// too, and a fixture that runs a body over a started stage (SoftDrv, the real
// sound system) with such a game.
#pragma once

#include "IKovoPlayerGameProperties.h"
#include "KovoGame.h"
#include "KovoSubLevelSettings.h"

#include "KovoEngineParts.h"

#include "GameStateTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gameclasstest
{
// Logs "enter NAME", "leave NAME" and "frame NAME" (with " fading" while it
// fades); a fade is over after m_FadeFrames frames; finished after
// m_FinishFrames frames since it was entered. m_OnEnter and m_OnLeave run on
// entering and leaving.
class CTraceState : public CKovoGameState
{
public:
    CTraceState(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name, std::vector<std::string>& a_Log)
        : CKovoGameState(a_Game, a_State, a_Name), m_Log(a_Log)
    {
    }
    void DoEnter() override
    {
        m_Frames = 0;
        m_Log.push_back("enter " + m_Name);
        if (m_OnEnter)
            m_OnEnter();
    }
    void DoLeave() override
    {
        m_Log.push_back("leave " + m_Name);
        if (m_OnLeave)
            m_OnLeave();
    }
    void DoHandle(bool) override
    {
        ++m_Frames;
        const bool fading = m_FadeState == FS_FADING_IN || m_FadeState == FS_FADING_OUT;
        m_Log.push_back("frame " + m_Name + (fading ? " fading" : ""));
        if (fading && ++m_FadeFramesDone >= m_FadeFrames)
        {
            m_FadeFramesDone = 0;
            m_FadeState = m_FadeState == FS_FADING_IN ? FS_SHOWN : FS_FADED_OUT;
        }
    }
    bool UsesFade() override { return m_UsesFade; }
    bool IsFinished() override { return m_Frames >= m_FinishFrames; }

    std::vector<std::string>& m_Log;
    bool m_UsesFade = true;
    int m_FadeFrames = 2;
    int m_FadeFramesDone = 0;
    int m_FinishFrames = 1;
    int m_Frames = 0;
    std::function<void()> m_OnEnter;
    std::function<void()> m_OnLeave;
};

// Records the profile calls: "save NAME" and "load NAME".
class CProfileRecorder : public IKovoPlayerGameProperties
{
public:
    bool IsGodMode() override { return false; }
    void SetGodMode(bool) override {}
    void GiveAll() override {}
    void GiveAllButKeys() override {}
    bool HasKeyItem(const std::string&) const override { return false; }
    bool GiveKeyItem(const std::string&) override { return true; }
    void EnableWeapons(bool) override {}
    void LooseAllWeapons() override {}
    void SaveToProfile(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel) override
    {
        m_Calls.push_back("save " + a_SubLevel->GetName());
    }
    void LoadFromProfile(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel) override
    {
        m_Calls.push_back("load " + a_SubLevel->GetName());
    }
    std::vector<std::string> m_Calls;
};

class CTestGame : public CKovoGame
{
public:
    CTraceState& State(int a_State) { return *dynamic_cast<CTraceState*>(GetGameState(a_State)); }
    IKovoPlayerGameProperties* GetPlayerGameProperties(CKovoGO&) override { return &m_Profile; }
    std::vector<Install> GetInstalls() const override { return m_Installs; }

    std::vector<std::string> m_Log;
    std::vector<Install> m_Installs;
    std::vector<CNaloRCPointer<CKovoGOFactory>> m_Factories;
    CProfileRecorder m_Profile;
    // Makes the state of an id in place of a trace state when it gives one.
    std::function<std::unique_ptr<CKovoGameState>(CKovoStatesGameLink&, int, const std::string&)> m_MakeState;

protected:
    void DoInitialize() override { m_Log.push_back("initialize"); }
    void DoAddPreloadActorFiles(std::vector<std::string>& a_Files) override
    {
        m_Log.push_back("preload");
        a_Files.push_back("spiderg.act");
    }
    void DoRegisterGOFactories() override
    {
        m_Log.push_back("factories");
        for (const auto& factory : m_Factories)
            AddGOFactory(factory);
    }
    CKovoGO* DoCreatePlayer() override { return nullptr; }
    std::unique_ptr<CKovoSubLevelSettings> DoCreateSubLevelSettings(const std::string& a_Section) override
    {
        return std::make_unique<CKovoSubLevelSettings>(a_Section);
    }
    std::unique_ptr<CKovoGameState> DoCreateGameState(CKovoStatesGameLink& a_Game, int a_State,
                                                      const std::string& a_Name) override
    {
        m_Log.push_back("create " + a_Name);
        if (m_MakeState)
            if (std::unique_ptr<CKovoGameState> state = m_MakeState(a_Game, a_State, a_Name))
                return state;
        return std::make_unique<CTraceState>(a_Game, a_State, a_Name, m_Log);
    }
};

// Only the entries of m_Log that begin with a_Prefix (or any of them).
inline std::vector<std::string> Entries(const std::vector<std::string>& a_Log,
                                        const std::vector<std::string>& a_Prefixes)
{
    std::vector<std::string> result;
    for (const std::string& entry : a_Log)
        for (const std::string& prefix : a_Prefixes)
            if (entry.compare(0, prefix.size(), prefix) == 0)
            {
                result.push_back(entry);
                break;
            }
    return result;
}

class GameClassTest : public statetest::StatesTest
{
protected:
    // Runs the body in a child over a started stage with the real sound
    // system, with a game made and (when a_Init) initialised.
    void OnGame(const std::function<void(statetest::Stage&, CTestGame&)>& a_Body, bool a_Init = true)
    {
        OnStage([&](statetest::Stage& a_Stage) {
            // The game makes its own "empty sublevel"; the stage's steps aside.
            for (auto& subLevel : a_Stage.m_SubLevels)
            {
                a_Stage.Engine().RemoveSubLevel(CNaloRCPointer<IKovoEngineSubLevel>(subLevel.Get()));
                subLevel->RemoveAllBitmaps();
            }
            const auto putBack = [&a_Stage] {
                for (auto& subLevel : a_Stage.m_SubLevels)
                {
                    const CNaloRCPointer<IKovoEngineSubLevel> engineSubLevel(subLevel.Get());
                    CKovoGameState::AddFadeBitmap(engineSubLevel);
                    a_Stage.Engine().AddSubLevel(engineSubLevel);
                }
            };
            try
            {
                CTestGame game;
                if (a_Init)
                    game.Init();
                a_Body(a_Stage, game);
            }
            catch (...)
            {
                putBack();
                throw;
            }
            putBack();
        });
    }
    void SetUp() override
    {
        StatesTest::SetUp();
        statetest::Stage::s_Parts = &s_Parts;
    }
    void TearDown() override
    {
        statetest::Stage::s_Parts = nullptr;
        StatesTest::TearDown();
    }
    static inline CKovoEngineParts s_Parts;
};
} // namespace gameclasstest
