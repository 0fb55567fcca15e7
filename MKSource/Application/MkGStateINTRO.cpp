/*
 * Skips the intro: each frame takes the application's pending messages once and leaves the state
 * finished.
 */
#include "MkGStateINTRO.h"

#include "KovoStatesApplicationLink.h"

#include "KovoEngine.h"

CMkGStateINTRO::CMkGStateINTRO(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name)
    : CKovoGameState(a_Game, a_State, a_Name)
{
}

void CMkGStateINTRO::DoHandle(bool)
{
    CKovoEngine::Instance();
    CKovoStatesApplicationLink::Get().ProcessMessages(false);
    m_Finished = true;
}
