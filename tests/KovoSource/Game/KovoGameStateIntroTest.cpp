// The intro: the sub-level's description typed from GAME.INI and standing
// for ShowTextTime, the 100 ms step cap after a stall, the limits of a zero
// CharPrintTime and ShowTextTime, and CharsForTime.
#include "KovoGameState_GS_INTRO.h"

#include "KovoDebugSwitches.h"

#include "NaloTrace.h"

#include "GameStateTestSupport.h"
#include "GameTestSupport.h"

using namespace statetest;

namespace
{
class IntroState : public StatesTest
{
protected:
    void SetUp() override
    {
        StatesTest::SetUp();
        // Only SubLevel1_1 has a description; other sub-levels fall back to their name.
        Write("Settings/GAME.INI", "[SubLevel1_1]\r\nDescription=Hello world\r\n");
    }
};

// The intro of the game's current sub-level a_Name.
CKovoGameState_GS_INTRO& MakeIntro(CTestGame& a_Game, const std::string& a_Name = "SubLevel1_1")
{
    // The intro takes its sub-level from the game, so the game's current sub-level must be set
    // before the state is made.
    a_Game.m_SubLevel = CNaloRCPointer<CKovoSubLevel>(new CKovoSubLevel(a_Name));
    return a_Game.Make<CKovoGameState_GS_INTRO>(GS_INTRO);
}

// g_Traces is never cleared, so the checks below look for lines anywhere in it.
std::vector<std::string> g_Traces;
// Trailing newlines are stripped so that traces can be compared as whole strings.
void Collect(const char* a_Text)
{
    std::string line = a_Text;
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    g_Traces.push_back(line);
}
} // namespace

TEST_F(IntroState, TypesTheDescriptionAndFinishesOnceItHasStoodShowTextTime)
{
    // CharPrintTime 0.1 s gives one character every 100 ms; ShowTextTime 1 s is how long the full
    // text must stand.
    Write("DAREVED.INI", "[GS_INTRO]\r\nCharPrintTime=0.1\r\nShowTextTime=1\r\n");
    OnStage([](Stage& stage) {
        CTestGame& game = stage.m_Game;
        auto& intro = MakeIntro(game);
        EXPECT_FALSE(intro.UsesFade());
        std::vector<int> shown;
        // A frame every 50 ms: a character every other frame, the first
        // frame without any; 11 characters after 22 frames, then 21 frames
        // of 50 ms until the standing time exceeds 1 s.
        const int frames = game.RunModally(intro, 100, [&](int a_Frame) {
            // Frame 0 is not recorded and does not advance time; every later frame records the
            // count and then advances 50 ms.
            if (a_Frame > 0)
            {
                shown.push_back(intro.GetCharsShown());
                Advance(50);
            }
        });
        EXPECT_EQ(frames, 44);
        EXPECT_EQ(shown[0], 0);
        EXPECT_EQ(shown[1], 0);
        EXPECT_EQ(shown[2], 1);
        EXPECT_EQ(shown[3], 1);
        EXPECT_EQ(shown[4], 2);
        EXPECT_EQ(intro.GetText(), "Hello world");
        // 1050 is the first standing time above 1000 reachable in 50 ms steps.
        EXPECT_EQ(intro.GetTimeShown(), 1050);
        // The font of 25 pixels at 480 printed the typed part at (0.034375, 0.7).
        const CRecordingFont& font = *stage.m_Texts.m_Font;
        EXPECT_EQ(stage.m_Texts.m_Sizes, std::vector<int>{25});
        EXPECT_EQ(font.m_Printed.front(), "");
        EXPECT_EQ(font.m_Printed[2], "H");
        EXPECT_EQ(font.m_Printed.back(), "Hello world");
        EXPECT_FLOAT_EQ(font.m_X, 0.034375f);
        EXPECT_FLOAT_EQ(font.m_Y, 0.7f);

        // A new entry types again; a 2-second stall moves the intro on by 100 ms only.
        intro.Enter();
        intro.Handle();
        Advance(2000);
        // After the 2000 ms stall, elapsed time moves by only 100 ms. The first character appears
        // on the next Handle, with no further time passing.
        intro.Handle();
        EXPECT_EQ(intro.GetElapsed(), 100);
        EXPECT_EQ(intro.GetCharsShown(), 0);
        intro.Handle();
        EXPECT_EQ(intro.GetCharsShown(), 1);
        // The font is made once: re-entering the intro adds no size.
        EXPECT_EQ(stage.m_Texts.m_Sizes.size(), 1u);
    });
}

TEST_F(IntroState, WithoutCharPrintTimeAllShowsAtOnceAndZeroShowTextTimeNeedsAStepAboveZero)
{
    Write("DAREVED.INI", "[GS_INTRO]\r\nCharPrintTime=0\r\nShowTextTime=0\r\n");
    OnStage([](Stage& stage) {
        auto& intro = MakeIntro(stage.m_Game);
        AddTraceSink(Collect);
        GET_GLOBAL_SETTING_DebugGameState().SetValue("1");
        intro.Enter();
        // With CharPrintTime 0, all 11 characters show on the first Handle.
        intro.Handle();
        EXPECT_EQ(intro.GetCharsShown(), 11);
        // A zero ShowTextTime still needs time above zero: a Handle with no time passed does not
        // finish, and one after Advance(1) does.
        intro.Handle();
        EXPECT_FALSE(intro.IsFinished());
        Advance(1);
        intro.Handle();
        EXPECT_TRUE(intro.IsFinished());
        RemoveTraceSink(Collect);
        // The trace lines are matched with the spelling the state prints.
        EXPECT_NE(std::find(g_Traces.begin(), g_Traces.end(), std::string("GS_INRO hasn't finished")), g_Traces.end());
        EXPECT_NE(std::find(g_Traces.begin(), g_Traces.end(), std::string("GS_INRO has finished")), g_Traces.end());
    });
}

TEST_F(IntroState, AMissingDescriptionShowsTheSubLevelsNameAndWithoutFontsTheIntroStillEnds)
{
    Write("DAREVED.INI", "[GS_INTRO]\r\nCharPrintTime=0\r\nShowTextTime=0.5\r\n");
    OnStage([](Stage& stage) {
        // With fonts skipped no font is made, yet the 500 ms stand still ends the intro after 7
        // frames of 100 ms.
        GET_GLOBAL_SETTING_DebugSkipFonts().SetValue("1");
        auto& intro = MakeIntro(stage.m_Game, "SubLevel2_3");
        const int frames = stage.m_Game.RunModally(intro, 100, [](int) { Advance(100); });
        EXPECT_EQ(intro.GetText(), "SubLevel2_3");
        EXPECT_EQ(frames, 7);
        EXPECT_TRUE(stage.m_Texts.m_Sizes.empty());
    });
}

TEST(IntroCharsForTime, RoundsUpWithinTheLimits)
{
    struct Case
    {
        int Time;
        float CharTime;
        int Min, Max, Chars;
    };
    // The count is the time divided by CharTime * 1000 ms, rounded up and clamped to [Min, Max]:
    // 101 ms at 0.1 gives 2, and 5000 ms is capped at 10. A zero CharTime gives Max, even for
    // KOVOTIME_NONE.
    for (const Case& c : std::initializer_list<Case>{{0, 0.1f, 0, 10, 0},
                                                     {1, 0.1f, 0, 10, 1},
                                                     {100, 0.1f, 0, 10, 1},
                                                     {101, 0.1f, 0, 10, 2},
                                                     {5000, 0.1f, 0, 10, 10},
                                                     {0, 0.1f, 3, 10, 3},
                                                     {250, 0.0f, 0, 7, 7},
                                                     {KOVOTIME_NONE, 0.0f, 0, 7, 7}})
        EXPECT_EQ(CKovoGameState_GS_INTRO::CharsForTime(c.Time, c.CharTime, c.Min, c.Max), c.Chars)
            << c.Time << " " << c.CharTime;

    // The recording handler captures the message of the failed check in g_LastMessage; the
    // previous handler is put back afterwards.
    const NaloAssertHandlerFunc old = GetNaloAssertHandler();
    SetNaloAssertHandler(kovotest::RecordingHandler);
    EXPECT_ASSERTION(CKovoGameState_GS_INTRO::CharsForTime(0, 0.1f, 5, 4), "a_Min<=a_Max");
    EXPECT_EQ(kovotest::g_LastMessage, "a_Min (5) > a_Max (4)");
    // With a nonzero CharTime, KOVOTIME_NONE fails the check instead of returning Max.
    EXPECT_ASSERTION(CKovoGameState_GS_INTRO::CharsForTime(KOVOTIME_NONE, 0.1f, 0, 4), "a_Time != KOVOTIME_NONE");
    SetNaloAssertHandler(old);
}
