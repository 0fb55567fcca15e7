// The game's in-game menu (state id 5): the framework's menu frame, with a
// failure in it traced and the frame ended, so a failing menu item never
// reaches the game's state handling.
#pragma once

#include "KovoGameState_GS_MENU.h"

class CMkGStateMENU : public CKovoGameState_GS_MENU
{
public:
    CMkGStateMENU(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name);

    void DoHandle(bool a_FirstFrame) override;
};
