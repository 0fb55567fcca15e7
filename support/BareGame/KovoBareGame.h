// A framework game with nothing of its own: no preloads, no player, no
// sub-level settings and no states. Objects that only read the game's
// difficulty or its current level and sub-level run under it.
#pragma once

#include "KovoGame.h"
#include "KovoGameState.h"
#include "KovoSubLevelSettings.h"

#include <memory>
#include <string>
#include <vector>

class CKovoBareGame : public CKovoGame
{
protected:
    void DoAddPreloadActorFiles(std::vector<std::string>&) override {}
    CKovoGO* DoCreatePlayer() override { return nullptr; }
    std::unique_ptr<CKovoSubLevelSettings> DoCreateSubLevelSettings(const std::string&) override { return nullptr; }
    std::unique_ptr<CKovoGameState> DoCreateGameState(CKovoStatesGameLink&, int, const std::string&) override
    {
        return nullptr;
    }
};
