// The game's loading page (state id 1): background, the logo in the current
// language, the picture of the sub-level being loaded, a growing progress
// bar and three texts, placed by "Loading.ini" and worded by the language
// file. The framework's loading state runs the frames and hands over the
// progress; the fades are FadeInTime and FadeOutTime of the layout file.
#pragma once

#include "KovoGameState_GS_LOADING.h"
#include "MkScreenLayout.h"

class CMkGStateLOADING : public CKovoGameState_GS_LOADING
{
public:
    CMkGStateLOADING(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name);
    ~CMkGStateLOADING() override;

    void DoLeave() override;
    void HandleOneFrame(bool a_FirstFrame) override;
    void DrawTexts() override;
    void CreateProgressBar() override;
    void AddBitmapsToWorld() override;
    void DrawProgressBar(int a_Percent) override;

    // 1 + the place of the game's current sub-level in its level's sorted
    // list; 0 when it is not found.
    int GetSubLevelNumber() const;

    const CMkScreenText& GetTitle() const { return m_Title; }
    const CMkScreenText& GetMessageText() const { return m_MessageText; }
    const CMkScreenText& GetLevelName() const { return m_LevelName; }
    const CMkScreenImage& GetProgress() const { return m_Progress; }

private:
    CMkScreenLayout m_Layout;
    CMkScreenText m_Title;
    CMkScreenText m_MessageText;
    CMkScreenText m_LevelName;
    CMkScreenImage m_Background;
    CMkScreenImage m_Logo;
    CMkScreenImage m_LevelPicture;
    CMkScreenImage m_Progress;
};
