// The game's in-game state.
#include "MkGStateGAME.h"

#include "MKPlayer.h"
#include "MkCutScene.h"

CMkGStateGAME::CMkGStateGAME(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name)
    : CKovoGameState_GS_GAME(a_Game, a_State, a_Name)
{
}

CMkGStateGAME::~CMkGStateGAME() = default;

void CMkGStateGAME::DoRenderPlayerOverlay(CKovoGO& a_Player, CKovoEngine& a_Engine)
{
    // Only the game's own hero gets an overlay; any other player object gets neither the heads-up
    // display, the communicator nor the cut scene.
    auto* hero = dynamic_cast<CMKPlayer*>(&a_Player);
    if (hero == nullptr)
        return;
    DrawHUDAndCommunicator(a_Player, a_Engine);
    // The cut scene is drawn after the heads-up display and communicator of the same frame.
    hero->GetMkCutScene().Draw(a_Engine);
}
