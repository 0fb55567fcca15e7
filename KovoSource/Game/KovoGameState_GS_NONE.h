// The state before the first real one: it draws nothing and never fades.
#pragma once

#include "KovoGameState.h"

class CKovoGameState_GS_NONE : public CKovoGameState
{
public:
    CKovoGameState_GS_NONE(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name);

    void DoHandle(bool a_FirstFrame) override;
    bool UsesFade() override { return false; }
};
