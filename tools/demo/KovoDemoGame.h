// The demo's game: the framework's game with its own states, the framework
// player (CKovoDemoPlayer) that the key script moves, a game-object factory
// for every framework entity class and for the demo's pick-up item (the
// framework's start-up step installs the rest). No actor files
// are preloaded. A world is loaded, played through and its script linked.
#pragma once

#include "KovoGame.h"
#include "KovoModelMechanismsLink.h"

#include <cstdint>
#include <memory>


// The player as the last frame of play left it, for the run's end report.
struct KovoDemoPlayerReport
{
    bool m_Seen = false;
    Vec3d m_Position{0.0f, 0.0f, 0.0f};
    int m_MovedFrames = 0;
    float m_Health = 0.0f;
    int m_KeyItems = 0;
    int m_ItemsTaken = 0;
    // The current sub-level's missions, and how many of them are done.
    int m_Missions = 0;
    int m_MissionsDone = 0;
};
class IKovoStateCommunicator;

class CKovoDemoGame : public CKovoGame
{
public:
    CKovoDemoGame();
    ~CKovoDemoGame() override;

    // Frames of the play state GS_GAME run so far.
    int GetGameFrames() const { return m_GameFrames; }
    // The system time the program started at (the first frame of play is
    // traced with the time since); the game's own making by default.
    static void SetStartTime(uint32_t a_Time);

    IKovoPlayerGameProperties* GetPlayerGameProperties(CKovoGO& a_Player) override;
    IKovoHUD* GetPlayerHUD(CKovoGO& a_Player) override;
    IKovoStateCommunicator* GetPlayerCommunicator(CKovoGO& a_Player) override;

protected:
    void DoAddPreloadActorFiles(std::vector<std::string>& a_Files) override;
    void DoRegisterGOFactories() override;
    CKovoGO* DoCreatePlayer() override;
    std::unique_ptr<CKovoSubLevelSettings> DoCreateSubLevelSettings(const std::string& a_SectionName) override;
    std::unique_ptr<CKovoGameState> DoCreateGameState(CKovoStatesGameLink& a_Game, int a_State,
                                                      const std::string& a_Name) override;

private:
    int m_GameFrames = 0;
    uint32_t m_MadeAt = 0;
    KovoDemoPlayerReport m_PlayerReport;
    std::unique_ptr<IKovoStateCommunicator> m_Communicator;
};
