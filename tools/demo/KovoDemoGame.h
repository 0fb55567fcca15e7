// The smallest game the framework allows, for the program until the game
// layer brings its own: the framework's game with its own states, no
// game-object factories, no player and no actor files to preload; the level
// scripts link against the game objects' script methods. A world is loaded,
// shown and played through, and the level script is linked.
#pragma once

#include "KovoGame.h"

#include <cstdint>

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

protected:
    void DoAddPreloadActorFiles(std::vector<std::string>& a_Files) override;
    CKovoGO* DoCreatePlayer() override;
    std::unique_ptr<CKovoSubLevelSettings> DoCreateSubLevelSettings(const std::string& a_SectionName) override;
    std::unique_ptr<CKovoGameState> DoCreateGameState(CKovoStatesGameLink& a_Game, int a_State,
                                                      const std::string& a_Name) override;

private:
    int m_GameFrames = 0;
    ScriptEnvDeclarer m_PreviousDeclarer = nullptr;
    uint32_t m_MadeAt = 0;
};
