// The game's results page (state id 4) after a sub-level: for potions,
// money bags, enemies and secrets what the hero found against what the
// sub-level holds and a bonus of found x ScoreMultiplier each, the bonus
// sum, the total score before and after, then it waits for Fire or Jump
// (90 s at most), sleeping in a window until a key comes. In game type 0
// this run's score and the bonus go into the player's total. Placed by
// "Debriefing.ini"; it runs its own frame on the framework loading state's
// members.
//
// Phases: 0 start delay, 2 reset, 1 compute and book, 3 wait, 4 finished;
// one phase change per frame, every entry starts at 0. The times run on the
// wall clock of the states.
#pragma once

#include "KovoGameState_GS_LOADING.h"
#include "MkScreenLayout.h"

#include "KovoLifeTime.h"

class CMkSubLevelSettings;
class CMkPlayerProperties;

class CMkGStateRESULTS : public CKovoGameState_GS_LOADING
{
public:
    static constexpr int ROWS = 4;
    static constexpr int32_t WAIT_TIME = 90000;

    CMkGStateRESULTS(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name);
    ~CMkGStateRESULTS() override;

    void DoHandle(bool a_FirstFrame) override;
    void DoLeave() override;
    bool IsFinished() override;
    // Texts, fonts and the table's places.
    void HandleOneFrame(bool a_FirstFrame) override;
    // The title always, the continue text only while waiting.
    void DrawTexts() override;
    // The six pictures.
    void CreateProgressBar() override;
    void AddBitmapsToWorld() override;
    // Background, logo and the score table.
    void DrawProgressBar(int a_Percent) override;

    int GetPhase() const { return m_Phase; }
    int GetFound(int a_Row) const { return m_Rows[a_Row].m_Found; }
    int GetHeld(int a_Row) const { return m_Rows[a_Row].m_Held; }
    int GetBonus(int a_Row) const { return m_Rows[a_Row].m_Bonus; }
    int GetBonusSum() const { return m_BonusSum; }
    int GetOldTotal() const { return m_OldTotal; }
    int GetScore() const { return m_Score; }
    int GetNewTotal() const { return m_NewTotal; }
    // The old total and this run's score, held to the cap of the total.
    int GetTotalBefore() const;

    // Whole bonus of a_Found items at a_Multiplier each, fraction dropped;
    // kept within int's range (the multiplier comes from a file).
    static int ComputeBonus(int a_Found, float a_Multiplier);

private:
    struct Row
    {
        CMkScreenImage m_Image;
        std::string m_Text;
        int m_Found = 0;
        int m_Held = 0;
        int m_Bonus = 0;
    };

    // The score table's places (ScoreBar.*), reference units.
    struct Table
    {
        float m_X = 0.0f;
        float m_Y = 0.0f;
        float m_Pitch = 0.0f;
        float m_TitleX = 0.0f;
        float m_FoundX = 0.0f;
        float m_SlashX = 0.0f;
        float m_TotalX = 0.0f;
        float m_ScoreX = 0.0f;
        float m_OffsetY = 0.0f;
    };

    void Update(bool a_FirstFrame);
    CMkPlayerProperties& GetProperties() const;
    void DrawScoreTable();

    CMkScreenLayout m_Layout;
    Table m_Table;
    CMkSubLevelSettings* m_Settings = nullptr;
    int m_Phase = 0;
    CKovoLifeTime m_LifeTime{0};
    CMkScreenText m_Title;
    CMkScreenText m_Continue;
    CMkScreenText m_ScoreText;
    std::string m_OldTotalText;
    std::string m_NewTotalText;
    CMkScreenImage m_Background;
    CMkScreenImage m_Logo;
    Row m_Rows[ROWS];
    int m_OldTotal = 0;
    int m_Score = 0;
    int m_BonusSum = 0;
    int m_NewTotal = 0;
};
