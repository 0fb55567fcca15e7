// The in-game state: the frame's order with the player's overlays, frame
// calling switched off, the timings of frames after the first, the console
// in place of the debug lines, and the debug message's life.
#include "KovoGameState_GS_GAME.h"

#include "KovoDebugSwitches.h"

#include "GameStateTestSupport.h"
#include "GameTestSupport.h"

using namespace statetest;

namespace
{
// A heads-up display that takes 7 ms to draw.
struct SlowHUD : CRecordingOverlay
{
    using CRecordingOverlay::CRecordingOverlay;
    void Draw(CKovoEngine& a_Engine) override
    {
        Advance(7);
        CRecordingOverlay::Draw(a_Engine);
    }
};

class InGameState : public StatesTest
{
};
} // namespace

TEST_F(InGameState, AFrameRunsTheObjectsThenDrawsTheWorldAndOverlaysInsideTheFrame)
{
    OnStage([](Stage& stage) {
        CTestGame& game = stage.m_Game;
        PlayedSubLevel played(game, "Hero", true);
        game.m_HUD = std::make_unique<CRecordingOverlay>(game.m_Log, "hud");
        game.m_Communicator = std::make_unique<CRecordingOverlay>(game.m_Log, "communicator");
        auto& play = game.Make<CKovoGameState_GS_GAME>(GS_GAME);
        play.Enter();
        play.Handle();
        EXPECT_EQ(game.m_Log, (std::vector<std::string>{"hud in frame", "communicator in frame", "messages"}));
        EXPECT_EQ(played.m_Object->m_FrameCalls.size(), 1u);
        EXPECT_EQ(played.m_Object->m_Renders, 1);
        // The first frame after the entry records no timing.
        ASSERT_NE(play.GetFrameInfo(), nullptr);
        EXPECT_EQ(play.GetFrameInfo()->m_FrameStart, -1);
        EXPECT_EQ(play.GetFrameInfo()->m_FrameEnd, -1);

        // The objects' frame takes 5 ms, the overlay 7: the frame 12, the render 7.
        played.m_Object->m_OnFrame = [](gametest::CRecordingGO&) { Advance(5); };
        game.m_HUD = std::make_unique<CRecordingOverlay>(game.m_Log, "hud");
        Advance(40);
        game.m_HUD = std::make_unique<SlowHUD>(game.m_Log, "hud");
        play.Handle();
        EXPECT_EQ(play.GetFrameInfo()->m_FrameTime, 12);
        EXPECT_EQ(play.GetFrameInfo()->m_RenderTime, 7);
        EXPECT_EQ(play.GetFrameInfo()->m_FpsStart, play.GetFrameInfo()->m_FrameEnd);

        // Frame calling off: the objects are still rendered, but not run.
        stage.m_Application.m_FrameCalling = false;
        Advance(100);
        play.Handle();
        EXPECT_EQ(played.m_Object->m_FrameCalls.size(), 2u);
        EXPECT_EQ(played.m_Object->m_Renders, 3);
        EXPECT_EQ(play.GetFrameInfo()->m_FpsFrames, 1);

        // A new entry starts new timings and takes the game's sub-level again.
        play.Enter();
        play.Handle();
        EXPECT_EQ(play.GetFrameInfo()->m_FrameStart, -1);
        EXPECT_EQ(play.GetSubLevel().Get(), game.m_SubLevel.Get());

        // A player without heads-up display fails.
        game.m_HUD.reset();
        EXPECT_ASSERTION(play.Handle(), "m_HUD != 0");
        stage.Engine().EndFrame();
        play.Leave();
    });
}

TEST_F(InGameState, TheConsoleReplacesTheDebugLinesWhichFeedTheFrameRatesAndShowAMessageFor25Seconds)
{
    OnStage([](Stage& stage) {
        CTestGame& game = stage.m_Game;
        PlayedSubLevel played(game, "Hero", true);
        game.m_HUD = std::make_unique<SlowHUD>(game.m_Log, "hud");
        game.m_Communicator = std::make_unique<CRecordingOverlay>(game.m_Log, "communicator");
        GET_GLOBAL_SETTING_DebugPrintInfo().SetValue("1");
        auto& play = game.Make<CKovoGameState_GS_GAME>(GS_GAME);
        play.Enter();
        // No debug line on the first frame.
        play.SetMessage("Gamma = 1.5");
        play.Handle();
        EXPECT_EQ(game.m_EngineFrameRate.GetFrameCount(), 0);
        EXPECT_EQ(play.GetFrameInfo()->m_Message, "");

        // The times reach the statistics a frame late: the second frame has
        // none yet to give.
        Advance(20);
        play.Handle();
        EXPECT_EQ(game.m_EngineFrameRate.GetFrameCount(), 0);
        Advance(20);
        play.Handle();
        EXPECT_EQ(game.m_EngineFrameRate.GetFrameCount(), 1);
        EXPECT_EQ(game.m_GameFrameRate.GetFrameCount(), 1);
        EXPECT_EQ(play.GetFrameInfo()->m_Message, "Gamma = 1.5");
        EXPECT_EQ(play.GetMessage(), "");

        // The console in place of the debug lines: the statistics get nothing.
        stage.m_Application.m_Console = true;
        Advance(20);
        play.Handle();
        EXPECT_EQ(stage.m_Application.m_ConsoleRenders, 1);
        EXPECT_EQ(game.m_EngineFrameRate.GetFrameCount(), 1);
        stage.m_Application.m_Console = false;

        // The same message again does not restart its life.
        Advance(20000);
        play.SetMessage("Gamma = 1.5");
        play.Handle();
        Advance(5000);
        play.Handle();
        EXPECT_EQ(play.GetFrameInfo()->m_Message, "");
        // A new one replaces it at once.
        play.SetMessage("Gamma = 2.0");
        play.Handle();
        EXPECT_EQ(play.GetFrameInfo()->m_Message, "Gamma = 2.0");
        play.Leave();
    });
}
