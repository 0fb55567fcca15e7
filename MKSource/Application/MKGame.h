// The game's own game: the framework game with the hero's tuning values of
// section Player of ".\Settings\GAME.INI", the enemy actor files every
// sub-level keeps preloaded, the 37 entity factories, the game states by
// id and the sub-level settings with the game's totals.
//
// The kinds of later parts of the game layer take their rows of the factory
// table (MKGame_Factories.cpp) and their states here; until then a state id
// other than the in-game state's gets the framework's state, the ButtonModel and KovoAnyActor rows the
// framework's button and level actor, and the other rows make no objects.
#pragma once

#include "KovoGame.h"

#include <memory>
#include <string>
#include <vector>

class IKovoStateCommunicator;

class CMKGame : public CKovoGame
{
public:
    CMKGame();
    ~CMKGame() override;

    // The hero's values, read when the game is made.
    float GetStrafeSpeed() const { return m_StrafeSpeed; }
    float GetWalkBackwardSpeed() const { return m_WalkBackwardSpeed; }
    float GetDetectionRange() const { return m_DetectionRange; }
    float GetSJumpMinTapTime() const { return m_SJumpMinTapTime; }
    float GetSJumpMaxTapTime() const { return m_SJumpMaxTapTime; }
    float GetSJumpHeightFactor() const { return m_SJumpHeightFactor; }

    // The nine actor files, green, yellow and red spider, bat and ghost.
    static const std::vector<std::string>& GetPreloadActorFileNames();

    // The framework player's game properties and HUD.
    IKovoPlayerGameProperties* GetPlayerGameProperties(CKovoGO& a_Player) override;
    IKovoHUD* GetPlayerHUD(CKovoGO& a_Player) override;
    // The current player's communicator, for a framework player.
    IKovoStateCommunicator* GetPlayerCommunicator(CKovoGO& a_Player) override;

protected:
    void DoAddPreloadActorFiles(std::vector<std::string>& a_Files) override;
    void DoRegisterGOFactories() override;
    void DoInitialize() override {}
    // The hero, CMKPlayer.
    CKovoGO* DoCreatePlayer() override;
    std::unique_ptr<CKovoSubLevelSettings> DoCreateSubLevelSettings(const std::string& a_SectionName) override;
    // Ids 0 to 7, the game's in-game state for 3; any other fails the assertion "false" and gives null.
    std::unique_ptr<CKovoGameState> DoCreateGameState(CKovoStatesGameLink& a_Game, int a_State,
                                                      const std::string& a_Name) override;

private:
    float m_StrafeSpeed;
    float m_WalkBackwardSpeed;
    float m_DetectionRange;
    float m_SJumpMinTapTime;
    float m_SJumpMaxTapTime;
    float m_SJumpHeightFactor;
    std::unique_ptr<IKovoStateCommunicator> m_Communicator;
};

// The application's game as the game's own; the first call asks the
// application (asserting "m_Game") and keeps the answer. Fails "game != 0"
// when the application's game is another class.
CMKGame* GetMKGame();
