// The game-state base: state changes with wall-clock fades (counted frames
// and the picture of a faded frame), the inactive window, entry and leaving,
// the fade's errors, the empty state and the results state.
#include "KovoGameState_GS_GAME.h"
#include "KovoGameState_GS_LOADING.h"
#include "KovoGameState_GS_NONE.h"
#include "KovoGameState_GS_RESULTS.h"

#include "GameStateTestSupport.h"
#include "GameTestSupport.h"

using namespace statetest;

namespace
{
// The loading screen, counting the bars it draws.
class CCountingLoading : public CKovoGameState_GS_LOADING
{
public:
    using CKovoGameState_GS_LOADING::CKovoGameState_GS_LOADING;
    void DrawProgressBar(int a_Percent) override
    {
        ++m_Bars;
        CKovoGameState_GS_LOADING::DrawProgressBar(a_Percent);
    }
    int m_Bars = 0;
};

class CHookedNone : public CKovoGameState_GS_NONE
{
public:
    using CKovoGameState_GS_NONE::CKovoGameState_GS_NONE;
    void DoEnter() override { ++m_Enters; }
    void DoLeave() override { ++m_Leaves; }
    int m_Enters = 0;
    int m_Leaves = 0;
};

class GameStates : public StatesTest
{
};

class GameStateBase : public kovotest::TempFolderTest
{
};
} // namespace

TEST_F(GameStates, LoadingThenGameFadeOutAndInInTwoFramesEachAtFadeTimeZero)
{
    Write("DAREVED.INI", "[GS_GAME]\r\nFadeInTime=0\r\nFadeOutTime=0\r\n[GS_LOADING]\r\nFadeOutTime=0\r\n");
    OnStage([](Stage& stage) {
        CTestGame& game = stage.m_Game;
        gametest::CRecordingGame objectGame;
        CKovoGameLink::Install(&objectGame);
        game.m_SubLevel = CNaloRCPointer<CKovoSubLevel>(new CKovoSubLevel("SubLevel1_1"));
        game.Make<CKovoGameState_GS_NONE>(GS_NONE);
        auto& loading = game.Make<CCountingLoading>(GS_LOADING);
        auto& play = game.Make<CKovoGameState_GS_GAME>(GS_GAME);
        EXPECT_EQ(loading.GetFadeInTime(), 0);
        EXPECT_EQ(loading.GetFadeOutTime(), 0);
        EXPECT_EQ(play.GetFadeInTime(), 0);

        // GS_NONE does not fade: it is faded out at once. The loading screen
        // draws (and so fades) only once its bar has moved, which its first
        // frame after the entry never has: its fade-in takes a frame more.
        EXPECT_EQ(game.ChangeState(GS_LOADING, 100), std::make_pair(0, 3));
        EXPECT_EQ(game.m_States[GS_NONE]->GetFadeState(), CKovoGameState::FS_FADED_OUT);
        EXPECT_EQ(loading.GetFadeState(), CKovoGameState::FS_SHOWN);

        EXPECT_EQ(game.ChangeState(GS_GAME, 100), std::make_pair(2, 2));
        EXPECT_EQ(loading.GetFadeState(), CKovoGameState::FS_FADED_OUT);
        EXPECT_FALSE(loading.GetEntered());
        EXPECT_EQ(play.GetFadeState(), CKovoGameState::FS_SHOWN);
        EXPECT_TRUE(play.IsFadedIn());
        EXPECT_TRUE(kovotest::g_Reports.empty());
        game.m_States[GS_GAME].reset();
        CKovoGameLink::Install(nullptr);
    });
}

TEST_F(GameStates, AFadeRunsOnTheWallClockAndCoversTheScreen)
{
    Write("DAREVED.INI", "[GS_RESULTS]\r\nFadeInTime=1\r\nFadeOutTime=1\r\n");
    OnStage([](Stage& stage) {
        auto& results = stage.m_Game.Make<CKovoGameState_GS_RESULTS>(GS_RESULTS);
        EXPECT_EQ(results.GetFadeOutTime(), 1000);
        results.Enter();
        results.SetFadeState(CKovoGameState::FS_FADING_OUT);

        // The first frame starts the timer: nothing of the fade shows yet.
        results.Handle();
        EXPECT_LT(Stage::Shown().Red(320, 240), 0x10);
        // Half way: half covered.
        Advance(500);
        results.Handle();
        Picture half = Stage::Shown();
        EXPECT_GT(half.Red(320, 240), 0x60);
        EXPECT_LT(half.Red(320, 240), 0xA0);
        EXPECT_EQ(results.GetFadeState(), CKovoGameState::FS_FADING_OUT);
        // Reaching the end is not enough: the fade ends on the first frame past it.
        Advance(500);
        results.Handle();
        EXPECT_EQ(results.GetFadeState(), CKovoGameState::FS_FADING_OUT);
        Advance(1);
        results.Handle();
        EXPECT_EQ(results.GetFadeState(), CKovoGameState::FS_FADED_OUT);
        Picture full = Stage::Shown();
        EXPECT_GT(full.Red(0, 0), 0xF0);
        EXPECT_GT(full.Red(639, 479), 0xF0);
        EXPECT_LT(full.Green(320, 240), 0x10);
        // Faded out, every further frame stays covered.
        Advance(5000);
        results.Handle();
        EXPECT_GT(Stage::Shown().Red(320, 240), 0xF0);

        // Fading in uncovers the screen; shown, nothing is drawn over it.
        results.SetFadeState(CKovoGameState::FS_FADING_IN);
        results.Handle();
        EXPECT_GT(Stage::Shown().Red(320, 240), 0xF0);
        Advance(1001);
        results.Handle();
        EXPECT_TRUE(results.IsFinished());
        results.Handle();
        EXPECT_LT(Stage::Shown().Red(320, 240), 0x10);
        EXPECT_TRUE(kovotest::g_Reports.empty());
    });
}

TEST_F(GameStates, TheResultsStateIsFinishedOnceTwoFadeInFramesAreDrawnAtFadeTimeZero)
{
    Write("DAREVED.INI", "[GS_RESULTS]\r\nFadeInTime=0\r\n");
    OnStage([](Stage& stage) {
        auto& results = stage.m_Game.Make<CKovoGameState_GS_RESULTS>(GS_RESULTS);
        EXPECT_EQ(results.GetFadeOutTime(), 1000);
        results.SetFadeState(CKovoGameState::FS_FADING_IN);
        EXPECT_EQ(stage.m_Game.RunModally(results, 10), 2);
    });
}

TEST_F(GameStates, AnInactiveWindowOnlyPumpsMessagesAndTheGameStateNotEvenThat)
{
    OnStage([](Stage& stage) {
        CTestGame& game = stage.m_Game;
        auto& loading = game.Make<CCountingLoading>(GS_LOADING);
        auto& play = game.Make<CKovoGameState_GS_GAME>(GS_GAME);
        stage.m_Application.m_Active = false;
        loading.Enter();
        loading.SetFadeState(CKovoGameState::FS_FADING_IN);
        for (int i = 0; i < 3; ++i)
        {
            Advance(1000);
            loading.Handle();
        }
        EXPECT_EQ(stage.m_Application.m_ProcessMessages, 3);
        EXPECT_EQ(stage.m_Application.m_KeyCollections, 0);
        // Each inactive frame waits for a message rather than spin.
        EXPECT_EQ(stage.m_Application.m_Waits, 3);
        EXPECT_EQ(loading.m_Bars, 0);
        EXPECT_TRUE(loading.GetFirstFrame());
        // The fade waits for the window.
        EXPECT_EQ(loading.GetFadeState(), CKovoGameState::FS_FADING_IN);

        play.Enter();
        play.Handle();
        EXPECT_EQ(stage.m_Application.m_ProcessMessages, 3);
        EXPECT_EQ(stage.m_Application.m_Waits, 4);
        EXPECT_EQ(play.GetFrameInfo(), nullptr);

        stage.m_Application.m_Active = true;
        loading.Handle();
        EXPECT_EQ(stage.m_Application.m_Waits, 4);
        EXPECT_FALSE(loading.GetFirstFrame());
        Advance(100);
        loading.Handle();
        EXPECT_EQ(loading.m_Bars, 1);
    });
}

TEST_F(GameStates, TheFadeReportsAMissingBitmapAndStillEndsOnTime)
{
    OnStage([](Stage& stage) {
        CTestGame& game = stage.m_Game;
        auto& results = game.Make<CKovoGameState_GS_RESULTS>(GS_RESULTS);
        // A sub-level whose world lacks the fade bitmap.
        game.m_EmptySubLevel = CNaloRCPointer<IKovoEngineSubLevel>(
            new enginetest::TestSubLevel(nullptr, stage.Engine().GetEngine(), "bare"));
        results.SetFadeState(CKovoGameState::FS_FADING_OUT);
        Advance(1);
        results.Handle();
        Advance(1001);
        results.Handle();
        EXPECT_EQ(results.GetFadeState(), CKovoGameState::FS_FADED_OUT);
        EXPECT_EQ(kovotest::g_Reports, std::vector<std::string>(2, "CKovoGameState::DoFade() : bitmap not added to world"));
        EXPECT_LT(Stage::Shown().Red(320, 240), 0x10);

        // An unknown fade state fails inside the frame.
        results.SetFadeState(7);
        EXPECT_ASSERTION(results.Handle(), "false");
        EXPECT_EQ(kovotest::g_LastMessage, "Invalid fadestate 7 for state GS_RESULTS");
        stage.Engine().EndFrame();
        // Outside a frame the fade is refused.
        results.SetFadeState(CKovoGameState::FS_FADING_IN);
        EXPECT_ASSERTION(results.DoFade(game.m_EmptySubLevel), "engine.GetInFrame()");
    });
}

// In a child: the switches Handle reads are settings made at their first use.
TEST_F(GameStateBase, EnterAndLeaveCallTheirHooksOnlyWhenTheyApply)
{
    EXPECT_EQ(kovotest::RunInChild(m_Folder, [] {
        statetest::CTestGame game;
        auto& none = game.Make<CHookedNone>(GS_NONE);
        EXPECT_FALSE(none.UsesFade());
        none.SetFadeState(CKovoGameState::FS_FADED_OUT);
        EXPECT_TRUE(none.IsFadedIn());

        none.Leave();
        EXPECT_EQ(none.m_Leaves, 0);
        none.Enter();
        none.Handle(); // draws nothing: no engine is needed
        EXPECT_FALSE(none.GetFirstFrame());
        none.Enter();
        EXPECT_TRUE(none.GetFirstFrame());
        EXPECT_TRUE(none.GetEntered());
        EXPECT_EQ(none.m_Enters, 2);
        none.Leave();
        none.Leave();
        EXPECT_EQ(none.m_Leaves, 1);
        EXPECT_FALSE(none.GetEntered());

        // Fade states change nothing for a state without fades.
        for (int fadeState : {CKovoGameState::FS_FADING_IN, CKovoGameState::FS_FADING_OUT})
        {
            none.SetFadeState(fadeState);
            EXPECT_TRUE(none.IsFadedIn());
        }
        EXPECT_STREQ(GetGameStateName(GS_RESTART), "GS_RESTART");
        EXPECT_STREQ(GetGameStateName(GS_NR_STATES), "?");
    }), 0);
}
