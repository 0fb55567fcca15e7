// The game's own game: the framework game with the hero's tuning values of
// section Player of ".\Settings\GAME.INI", the enemy actor files every
// sub-level keeps preloaded, the 37 entity factories, the game states by
// id and the sub-level settings with the game's totals.
//
// The kinds of later parts of the game layer take their rows of the factory
// table (MKGame_Factories.cpp) here; until then the rows still pending make
// no objects. The states are the game's own but for GS_NONE and the pause
// (the framework's).
//
// The game makes the one target list of the hero's aims and installs it for
// as long as it lives, as it does its link for the hero (IMkHeroGame).
#pragma once

#include "KovoGame.h"
#include "MkStateCommunicator.h"

#include <memory>
#include <string>
#include <vector>

class CMkGameForHero;
class CMkTargetList;
class IMkHeroGame;
class IMkTargetList;

class CMKGame : public CKovoGame
{
public:
    // The difficulty levels of section General of the player profile.
    static constexpr int DIFFICULTY_EASY = 0;
    static constexpr int DIFFICULTY_NORMAL = 1;
    static constexpr int DIFFICULTY_HARD = 2;

    // Reads the hero's values; a difficulty level outside 0..2 is reported
    // and the nearest level used.
    CMKGame();
    ~CMKGame() override;

    // The hero's values, read when the game is made.
    float GetStrafeSpeed() const { return m_StrafeSpeed; }
    float GetWalkBackwardSpeed() const { return m_WalkBackwardSpeed; }
    float GetDetectionRange() const { return m_DetectionRange; }
    float GetSJumpMinTapTime() const { return m_SJumpMinTapTime; }
    float GetSJumpMaxTapTime() const { return m_SJumpMaxTapTime; }
    float GetSJumpHeightFactor() const { return m_SJumpHeightFactor; }

    CMkTargetList& GetTargetList() const { return *m_TargetList; }

    // For the start-up census: the target list and the hero's game
    // (installed when the game is made), the entity factories and the
    // projectiles' explosion maker (installed in Init).
    std::vector<Install> GetInstalls() const override;

    // The nine actor files, green, yellow and red spider, bat and ghost.
    static const std::vector<std::string>& GetPreloadActorFileNames();

    // The entity-factory table: one new factory per placeable entity class,
    // in the order the game registers them.
    static std::vector<CNaloRCPointer<CKovoGOFactory>> MakeGOFactories();

    // The framework's sub-level change, with world names of 260 characters
    // or more refused (reported, false): no file of the game has such a
    // name, and the request may come from level data or the console.
    bool ChangeToSubLevel(const std::string& a_Target) override;
    static constexpr size_t MAX_WORLD_NAME = 259;

    // The framework player's game properties and HUD.
    IKovoPlayerGameProperties* GetPlayerGameProperties(CKovoGO& a_Player) override;
    IKovoHUD* GetPlayerHUD(CKovoGO& a_Player) override;
    // The hero's communicator pop-up, for the in-game state; null for an
    // object that is no player.
    IKovoStateCommunicator* GetPlayerCommunicator(CKovoGO& a_Player) override;

protected:
    void DoAddPreloadActorFiles(std::vector<std::string>& a_Files) override;
    void DoRegisterGOFactories() override;
    void DoInitialize() override {}
    // The hero, CMKPlayer.
    CKovoGO* DoCreatePlayer() override;
    std::unique_ptr<CKovoSubLevelSettings> DoCreateSubLevelSettings(const std::string& a_SectionName) override;
    // Ids 0 to 7: the game's loading, intro, in-game, results, menu and
    // retry states, the framework's for 0 and 6; any other fails the
    // assertion "false" and gives null.
    std::unique_ptr<CKovoGameState> DoCreateGameState(CKovoStatesGameLink& a_Game, int a_State,
                                                      const std::string& a_Name) override;

private:
    float m_StrafeSpeed;
    float m_WalkBackwardSpeed;
    float m_DetectionRange;
    float m_SJumpMinTapTime;
    float m_SJumpMaxTapTime;
    float m_SJumpHeightFactor;
    CMkStateCommunicator m_StateCommunicator;
    std::unique_ptr<CMkTargetList> m_TargetList;
    IMkTargetList* m_PreviousTargetList = nullptr;
    std::unique_ptr<CMkGameForHero> m_ForHero;
    IMkHeroGame* m_PreviousHeroGame = nullptr;
};

// The application's game as the game's own; the first call asks the
// application (asserting "m_Game") and keeps the answer. Fails "game != 0"
// when the application's game is another class.
CMKGame* GetMKGame();
