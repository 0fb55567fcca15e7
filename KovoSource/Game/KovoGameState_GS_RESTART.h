// The frame of the retry question over the frozen game: a sequence of steps
// (texts, images, update, input, drawing) that the game layer's retry screen
// replaces. The framework's steps show the pause text the way the pause
// state does, and leave the modal code at 1, so cancelling restarts the
// sub-level.
#pragma once

#include "KovoGameState.h"

#include <string>

class CKovoGameState_GS_RESTART : public CKovoGameState
{
public:
    CKovoGameState_GS_RESTART(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name);

    void DoHandle(bool a_FirstFrame) override;
    bool UsesFade() override { return false; }
    // True once per answer: the flag is cleared when read.
    bool IsFinished() override;

    void SetUnderlyingState(CKovoGameState* a_State) { m_UnderlyingState = a_State; }
    // Read by the game once the state finished: 0 ends the application, 1
    // restarts the sub-level.
    int GetModalCode() const { return m_ModalCode; }

    // ----- The steps, in the order of the frame
    virtual void PrepareTexts();
    virtual void DrawTexts();
    virtual void CreateImages() {}
    virtual void DoUpdate() {}
    virtual void DoDraw();
    virtual void PollInput();

protected:
    float m_TextX = 0.0f;
    float m_TextY = 0.0f;
    std::string m_Text;
    CKovoGameState* m_UnderlyingState = nullptr;
    bool m_Cancelled = false;
    int32_t m_ModalCode = 1;
};
