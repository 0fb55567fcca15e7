// The game's retry question (state id 7) over the frozen game: background,
// the logo in the current language, Yes and No buttons (two pictures
// stacked each, the lower one while selected) and four texts, placed by
// "Retry.ini". A step left selects Yes, right selects No; Fire or Jump
// answers. The input is read once per window message taken, so a frame
// without messages changes nothing.
#pragma once

#include "KovoGameState_GS_RESTART.h"
#include "MkScreenLayout.h"

class CMkGStateRESTART : public CKovoGameState_GS_RESTART
{
public:
    CMkGStateRESTART(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name);
    ~CMkGStateRESTART() override;

    void PrepareTexts() override;
    void DrawTexts() override;
    void CreateImages() override;
    void DoUpdate() override;
    void DoDraw() override;
    void PollInput() override;

    const CMkScreenImage& GetYesButton() const { return m_YesButton; }
    const CMkScreenImage& GetNoButton() const { return m_NoButton; }

private:
    CMkScreenLayout m_Layout;
    CMkScreenText m_Title;
    CMkScreenText m_Retry;
    CMkScreenText m_Yes;
    CMkScreenText m_No;
    CMkScreenImage m_Background;
    CMkScreenImage m_Logo;
    CMkScreenImage m_YesButton;
    CMkScreenImage m_NoButton;
};
