// The in-game menus over the frozen game: the game runs this state modally
// while GS_GAME stays current; window messages go to the menu cursor, and the
// state is finished when the cursor's menu stack is empty.
#pragma once

#include "KovoGameState.h"

class IKovoMenuCursor;

class CKovoGameState_GS_MENU : public CKovoGameState
{
public:
    CKovoGameState_GS_MENU(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name);

    void DoHandle(bool a_FirstFrame) override;
    bool UsesFade() override { return false; }
    bool IsFinished() override;

    // Set by the game before it runs the state; neither is owned.
    void SetUnderlyingState(CKovoGameState* a_State) { m_UnderlyingState = a_State; }
    void SetMenuCursor(IKovoMenuCursor* a_MenuCursor) { m_MenuCursor = a_MenuCursor; }

protected:
    // Reset at every first frame; for the game layer's menus.
    bool m_EntryFlag = false;
    int32_t m_EntryValue = -1;
    CKovoGameState* m_UnderlyingState = nullptr;
    IKovoMenuCursor* m_MenuCursor = nullptr;
};
