// The framework's results screen: it only fades in over an empty screen and
// is finished as soon as it has (the game layer's results screen is a class
// of its own).
#pragma once

#include "KovoGameState.h"

class CKovoGameState_GS_RESULTS : public CKovoGameState
{
public:
    // Fades 1 s in and out by default.
    CKovoGameState_GS_RESULTS(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name);

    bool IsFinished() override { return IsFadedIn(); }
};
