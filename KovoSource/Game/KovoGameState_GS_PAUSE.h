// The pause over the frozen game: the game's black bitmap (whose alpha map
// lets the scene show through) and a centred pause text, until the pause
// action or Escape arrives with a window message. The restart state's
// framework steps are these same ones.
#pragma once

#include "KovoGameState.h"

#include <string>

class CKovoGameState_GS_PAUSE : public CKovoGameState
{
public:
    CKovoGameState_GS_PAUSE(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name);

    void DoHandle(bool a_FirstFrame) override;
    bool UsesFade() override { return false; }
    // True once per press: the flag is cleared when read.
    bool IsFinished() override;

    void SetUnderlyingState(CKovoGameState* a_State) { m_UnderlyingState = a_State; }

    // The steps shared with the restart state.
    // The pause text (text id 45), centred with the game's text font.
    static void PreparePauseText(CKovoStatesGameLink& a_Game, std::string& a_Text, float& a_X, float& a_Y);
    // Takes the waiting window messages; true when the pause action (or
    // Escape) was active after one of them.
    static bool PollPauseKey();
    // The game's black bitmap over the whole screen.
    static void DrawBlackScreen(CKovoStatesGameLink& a_Game);
    // The outlined text when the game has its text font.
    static void DrawPauseText(CKovoStatesGameLink& a_Game, const std::string& a_Text, float a_X, float a_Y);

    // Escape counts as bound to the pause action.
    static constexpr int ESCAPE_KEY = 27;

protected:
    float m_TextX = 0.0f;
    float m_TextY = 0.0f;
    std::string m_Text;
    CKovoGameState* m_UnderlyingState = nullptr;
    bool m_Done = false;
};
