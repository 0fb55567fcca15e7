// The game's in-game state (id 3): the framework's frame, with the hero's
// cut scene drawn between the communicator and the game's messages. Only
// the game's own hero gets the heads-up display, the communicator and the
// cut scene; "FadeInTime" and "FadeOutTime" of section "GS_GAME" as in the
// framework's state.
#pragma once

#include "KovoGameState_GS_GAME.h"

class CMkGStateGAME : public CKovoGameState_GS_GAME
{
public:
    CMkGStateGAME(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name);
    ~CMkGStateGAME() override;

protected:
    void DoRenderPlayerOverlay(CKovoGO& a_Player, CKovoEngine& a_Engine) override;
};
