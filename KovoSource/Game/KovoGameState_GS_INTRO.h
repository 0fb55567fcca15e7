// The intro: types the description of the sub-level about to be played onto
// an otherwise empty screen, one character at a time, keeps the whole text up
// for ShowTextTime and then reports finished. Each frame's step is capped at
// 100 ms, so a stall (loading, a moved window) never skips the typing.
#pragma once

#include "IKovoStateFont.h"
#include "KovoGameState.h"

#include "NaloRCPointer.h"

#include <string>

class CKovoGameState_GS_INTRO : public CKovoGameState
{
public:
    CKovoGameState_GS_INTRO(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name);
    ~CKovoGameState_GS_INTRO() override;

    void DoHandle(bool a_FirstFrame) override;
    // The intro never fades, although it reads fade times.
    bool UsesFade() override { return false; }
    bool IsFinished() override;
    // Called every frame before the text is advanced.
    virtual void DoFrameHook(bool /*a_FirstFrame*/) {}

    // Characters typed in a_Time ms at a_CharPrintTime seconds each, within
    // [a_Min, a_Max]; a_Max when a_CharPrintTime is 0. Asserts
    // "a_Min<=a_Max" and "a_Time != KOVOTIME_NONE".
    static int CharsForTime(int a_Time, float a_CharPrintTime, int a_Min, int a_Max);

    const std::string& GetText() const { return m_Text; }
    int GetCharsShown() const { return m_CharsShown; }
    int32_t GetElapsed() const { return m_Elapsed; }
    int32_t GetTimeShown() const { return m_TimeShown; }

    // The longest time step of one intro frame, ms.
    static int s_IntroMaxStep;

protected:
    int32_t m_Elapsed = -1;
    int32_t m_PrevCallTime = -1;
    int32_t m_TimeShown = -1;
    int32_t m_ShowTextTime = -1;
    float m_CharPrintTime = 0.0f;
    std::string m_Text;
    int m_CharsShown = 0;
    bool m_Finished = false;
    CNaloRCPointer<IKovoStateFont> m_Font;
    float m_TextX = 0.0f;
    float m_TextY = 0.0f;
};
