// The framework's results screen.
#include "KovoGameState_GS_RESULTS.h"

// Builds the results state on the base state and gets its fade times through ReadFadeTimes,
// passing 1.0 for both fade-in and fade-out.
CKovoGameState_GS_RESULTS::CKovoGameState_GS_RESULTS(CKovoStatesGameLink& a_Game, int a_State,
                                                     const std::string& a_Name)
    : CKovoGameState(a_Game, a_State, a_Name)
{
    ReadFadeTimes(1.0f, 1.0f);
}
