// A framework game that keeps the framework's own sub-level settings and
// states and has nothing else of its own: no preloads, no player. Tests,
// fuzz targets and benchmarks whose sub-levels load worlds or whose game is
// run by the framework's application use it (or derive from it).
#pragma once

#include "KovoGame.h"
#include "KovoGameState.h"
#include "KovoSubLevelSettings.h"

#include <memory>
#include <string>
#include <vector>

class CKovoPlainGame : public CKovoGame
{
protected:
    void DoAddPreloadActorFiles(std::vector<std::string>&) override {}
    CKovoGO* DoCreatePlayer() override { return nullptr; }
    std::unique_ptr<CKovoSubLevelSettings> DoCreateSubLevelSettings(const std::string& a_Section) override
    {
        return std::make_unique<CKovoSubLevelSettings>(a_Section);
    }
    std::unique_ptr<CKovoGameState> DoCreateGameState(CKovoStatesGameLink& a_Game, int a_State,
                                                      const std::string& a_Name) override
    {
        return CreateFrameworkGameState(a_Game, a_State, a_Name);
    }
};
