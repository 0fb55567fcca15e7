// The empty state.
#include "KovoGameState_GS_NONE.h"

CKovoGameState_GS_NONE::CKovoGameState_GS_NONE(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name)
    : CKovoGameState(a_Game, a_State, a_Name)
{
}

// Does nothing each frame; the state only holds a place until the first real one.
void CKovoGameState_GS_NONE::DoHandle(bool)
{
}
