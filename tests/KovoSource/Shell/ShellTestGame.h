// The smallest game the framework's application runs, for its tests: no
// player, no level objects of its own (the framework's start-up installs the
// rest), the framework's states; its frames of play are the program hooks'
// count.
#pragma once

#include "IKovoProgramHook.h"
#include "KovoGame.h"
#include "KovoSubLevelSettings.h"

#include <memory>
#include <string>
#include <vector>

class CShellTestGame : public CKovoGame
{
public:
    // Frames of the play state GS_GAME run so far.
    int GetGameFrames() const { return KovoProgramHooksPlayFrames(); }

protected:
    void DoAddPreloadActorFiles(std::vector<std::string>&) override {}
    void DoRegisterGOFactories() override {}
    CKovoGO* DoCreatePlayer() override { return nullptr; }
    std::unique_ptr<CKovoSubLevelSettings> DoCreateSubLevelSettings(const std::string& a_SectionName) override
    {
        return std::make_unique<CKovoSubLevelSettings>(a_SectionName);
    }
    std::unique_ptr<CKovoGameState> DoCreateGameState(CKovoStatesGameLink& a_Game, int a_State,
                                                      const std::string& a_Name) override
    {
        return CreateFrameworkGameState(a_Game, a_State, a_Name);
    }
};
