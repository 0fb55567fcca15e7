// The smallest game the framework allows, for the program until the game
// layer brings its own: the framework's game states (nothing yet, loading,
// intro, playing), their changes with fades and the modal intro, the levels
// of the level structure with the ad-hoc level of a world file, the empty
// sub-level the full-screen states fade on, and the script environment with
// the game objects' methods. No factories, no player, no menu: a world is
// loaded and shown, and the level script is linked.
#pragma once

#include "IKovoGame.h"
#include "IKovoStateFont.h"
#include "KovoGameLink.h"
#include "KovoGameState.h"
#include "KovoLevel.h"
#include "KovoStatesGameLink.h"
#include "KovoSubLevel.h"
#include "KovoDemoTexts.h"

#include <Nalo-Script>

#include <memory>
#include <string>
#include <vector>

class CKovoDemoGame : public IKovoGame, public CKovoGameLink
{
public:
    CKovoDemoGame();
    ~CKovoDemoGame() override;

    // --- what the application asks ---
    void Init() override;
    void RunIntro() override;
    void SetCurrentState(int a_State) override;
    void HandleCurrentState() override;
    int GetCurrentState() override { return m_CurrentState; }
    CKovoGameState* GetGameState(int a_State) override;
    void DisplayMenu() override;
    void Pause() override;
    bool GetRestartRequest() override { return false; }
    void Restart() override {}
    std::string GetPendingSubLevelChange() override { return std::string(); }
    void ClearPendingSubLevelChange() override {}
    void ChangeToSubLevel(const std::string& a_Name) override;

    // --- what sub-levels and the level structure ask ---
    CNSLinkTable& GetScriptEnv() override;
    void DeclareScriptBindings() override;
    void AddFadeBitmap(CKovoSubLevel& a_SubLevel) override;
    void AddLevel(const CNaloRCPointer<CKovoLevel>& a_Level) override;
    void AddAdHocSubLevel(CNaloRCPointer<CKovoLevel>& a_Level, CNaloRCPointer<CKovoSubLevel>& a_SubLevel,
                          const std::string& a_WorldFileName) override;
    CNaloRCPointer<CKovoSubLevel> GetEmptySubLevel() override;
    void SetCurrentLevel(const CNaloRCPointer<CKovoLevel>& a_Level) override { m_CurrentLevel = a_Level; }
    void SetCurrentSubLevel(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel) override { m_CurrentSubLevel = a_SubLevel; }

    CNaloRCPointer<CKovoSubLevel> GetCurrentSubLevel() const { return m_CurrentSubLevel; }
    // Frames of GS_GAME run so far.
    int GetGameFrames() const { return m_GameFrames; }

private:
    // What the game states ask of the game; a part of its own, as the
    // sub-levels' link names the empty sub-level by another type.
    class CStatesLink : public CKovoStatesGameLink
    {
    public:
        explicit CStatesLink(CKovoDemoGame& a_Game) : m_Game(a_Game) {}
        int GetCurrentStateId() override { return m_Game.m_CurrentState; }
        CKovoGameState* GetGameState(int a_State) override { return m_Game.GetGameState(a_State); }
        CNaloRCPointer<IKovoEngineSubLevel> GetEmptySubLevel() override;
        CNaloRCPointer<CKovoSubLevel> GetCurrentSubLevel() override { return m_Game.m_CurrentSubLevel; }
        CNaloRCPointer<IKovoEngineSubLevel> GetEngineSubLevel(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel) override;
        void ShowMessages() override {}
        CNaloRCPointer<IKovoStateFont> GetMenuFont() override { return {}; }
        CNaloRCPointer<IKovoStateFont> GetTextFont() override { return {}; }
        CNaloRCPointer<CKovoBitmap> GetBlackBitmap() override { return {}; }
        IKovoHUD* GetPlayerHUD(CKovoGO&) override { return nullptr; }
        IKovoCommunicator* GetPlayerCommunicator(CKovoGO&) override { return nullptr; }
        CKovoFrameRateStatistics& GetEngineFrameRate(CKovoSubLevel& a_SubLevel) override
        {
            return a_SubLevel.GetEngineFrameRate();
        }
        CKovoFrameRateStatistics& GetGameFrameRate(CKovoSubLevel& a_SubLevel) override
        {
            return a_SubLevel.GetGameFrameRate();
        }

    private:
        CKovoDemoGame& m_Game;
    };

    // Handle until the current state reaches a_Until, setting a_Running
    // whenever a frame changed it; with the application's messages between.
    void Fade(int a_Running, int a_Until);

    CStatesLink m_StatesLink;
    CKovoDemoTexts m_Texts;
    CKovoStatesTextLink* m_PreviousTexts = nullptr;
    std::unique_ptr<CKovoGameState> m_States[GS_NR_STATES];
    int m_CurrentState = GS_NONE;
    int m_NextState = GS_NONE;
    int m_GameFrames = 0;
    std::unique_ptr<CNSLinkTable> m_ScriptEnv;
    std::vector<CNaloRCPointer<CKovoLevel>> m_Levels;
    CNaloRCPointer<CKovoLevel> m_CurrentLevel;
    CNaloRCPointer<CKovoSubLevel> m_CurrentSubLevel;
    CNaloRCPointer<CKovoSubLevel> m_EmptySubLevel;
    CKovoGameLink* m_PreviousGame = nullptr;
    CKovoStatesGameLink* m_PreviousStatesGame = nullptr;
};
