// The game's intro (state id 2): the game has no intro page. Each frame
// takes the application's messages once and the state is finished from the
// start, so the game goes on to play without a picture or a fade.
#pragma once

#include "KovoGameState.h"

class CMkGStateINTRO : public CKovoGameState
{
public:
    CMkGStateINTRO(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name);

    void DoHandle(bool a_FirstFrame) override;
    bool UsesFade() override { return false; }
    bool IsFinished() override { return m_Finished; }
    // A hook the game may fill; it does nothing.
    virtual void DoFrameHook(bool /*a_FirstFrame*/) {}

private:
    bool m_Finished = true;
};
