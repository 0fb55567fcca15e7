// The face of a queued communicator message: makes the portrait current,
// fades it (or keeps it shown between two messages of one speaker) and steps
// its frame animation while the message shows.
#pragma once

#include "KovoCommCell.h"

class CKovoCommPortrait;

class CKovoCommPortraitCell : public CKovoCommCell
{
public:
    // Asserts "m_Portrait != 0".
    CKovoCommPortraitCell(int a_LockID, int32_t a_StartTime, int32_t a_FadeTime, int32_t a_DisplayTime,
                          IKovoCommunicator* a_Communicator, CKovoCommPortrait* a_Portrait, bool a_FadeIn);
    const char* GetClassName() const override { return "CKovoCommPortraitCell"; }

    // Refused (false) once the fade out has begun.
    bool SetFadeOut(bool a_FadeOut);
    bool GetFadeIn() const { return m_FadeIn; }
    bool GetFadeOut() const { return m_FadeOut; }

protected:
    void DoOnCommFrame(int32_t a_Time, int32_t a_Step, bool a_Activated, CKovoGO* a_Context) override;

private:
    CKovoCommPortrait* m_Portrait;
    int32_t m_FrameTime = 0;
    bool m_FadeIn;
    bool m_FadeOut = true;
};
