// The loading screen: frames at most every 100 ms through
// UpdateLoadingScreen, the catch-up frames of a progress jump, the 5-second
// cycle, the re-entry guard, the centred text, the picture of the bar, the
// trace of a failing text, and the load-description stack.
#include "KovoGameState_GS_LOADING.h"
#include "KovoGameState_GS_NONE.h"

#include "KovoDebugSwitches.h"

#include "NaloTrace.h"

#include "GameStateTestSupport.h"

using namespace statetest;

namespace
{
// Records the percentages of the bars it draws; can call back into the
// screen from inside a frame, or fail in its text.
class CRecordingLoading : public CKovoGameState_GS_LOADING
{
public:
    using CKovoGameState_GS_LOADING::CKovoGameState_GS_LOADING;
    void DrawProgressBar(int a_Percent) override
    {
        m_Bars.push_back(a_Percent);
        if (m_CallBack)
            UpdateLoadingScreen();
        CKovoGameState_GS_LOADING::DrawProgressBar(a_Percent);
    }
    void DrawTexts() override
    {
        if (m_Throw)
            throw std::runtime_error("text failed");
        CKovoGameState_GS_LOADING::DrawTexts();
    }
    float TextX() const { return m_TextX; }
    float TextY() const { return m_TextY; }
    const std::string& Text() const { return m_Text; }

    std::vector<int> m_Bars;
    bool m_CallBack = false;
    bool m_Throw = false;
};

// The loading screen made the current state and faded in as the game does,
// a frame every 100 ms from the cycle's start: it returns 200 ms into the
// cycle, its last frame drawn then.
CRecordingLoading& EnterLoading(CTestGame& a_Game)
{
    a_Game.Make<CKovoGameState_GS_NONE>(GS_NONE);
    auto& loading = a_Game.Make<CRecordingLoading>(GS_LOADING);
    a_Game.m_Current = GS_LOADING;
    loading.Enter();
    loading.SetFadeState(CKovoGameState::FS_FADING_IN);
    for (int frame = 0; frame < 3; ++frame)
    {
        if (frame > 0)
            Advance(100);
        loading.Handle();
    }
    EXPECT_EQ(loading.GetFadeState(), CKovoGameState::FS_SHOWN);
    loading.m_Bars.clear();
    return loading;
}

std::vector<std::string> g_Traces;
void Collect(const char* a_Text)
{
    g_Traces.emplace_back(a_Text);
}

class LoadingState : public StatesTest
{
};
} // namespace

TEST_F(LoadingState, UpdatesDrawAtMostEvery100MsAndAJumpDrawsTheOldPercentAndEachTenOnTheWay)
{
    OnStage([](Stage& stage) {
        CTestGame& game = stage.m_Game;
        // Entered but not current: nothing happens.
        auto& waiting = game.Make<CRecordingLoading>(GS_LOADING);
        waiting.Enter();
        UpdateLoadingScreen();
        EXPECT_EQ(waiting.GetPercentTime(), -1);

        auto& loading = EnterLoading(game);
        const int32_t start = loading.GetPercentTime();

        // 50 ms after the last frame: nothing; at 100 ms: one frame.
        Advance(50);
        UpdateLoadingScreen();
        EXPECT_EQ(loading.GetPercentTime(), start);
        Advance(49);
        UpdateLoadingScreen();
        EXPECT_EQ(loading.GetPercentTime(), start);
        Advance(1);
        UpdateLoadingScreen();
        EXPECT_EQ(loading.GetPercentTime(), start + 100);
        EXPECT_EQ(loading.m_Bars.size(), 1u);

        // To 95 % of the cycle, then past its end to 12 %.
        loading.m_Bars.clear();
        Advance(4750 - 300);
        UpdateLoadingScreen();
        EXPECT_EQ(loading.GetDrawnPercent(), 95);
        loading.m_Bars.clear();
        Advance(5600 - 4750);
        UpdateLoadingScreen();
        EXPECT_EQ(loading.m_Bars, (std::vector<int>{95, 0, 10}));
        EXPECT_EQ(loading.GetPercent(), 12);

        // The picture: the bar of 10 % (0.3 to 0.34 of the width, 0.8 to 0.82
        // of the height), flickering between 180 and 255.
        Picture picture = Stage::Shown();
        EXPECT_GT(picture.Green(200, 388), 0xA0);
        EXPECT_LT(picture.Red(200, 388), 0x20);
        EXPECT_LT(picture.Green(180, 388), 0x20);
        EXPECT_LT(picture.Green(225, 388), 0x20);
        EXPECT_LT(picture.Green(200, 380), 0x20);
        EXPECT_LT(picture.Green(200, 396), 0x20);
        EXPECT_TRUE(kovotest::g_Reports.empty());
    });
}

TEST_F(LoadingState, TheCycleAndTheTextRestartAtEveryEntryAndACallBackIntoAFrameIsIgnored)
{
    OnStage([](Stage& stage) {
        CTestGame& game = stage.m_Game;
        auto& loading = EnterLoading(game);
        // The text, 50 pixels high at 480, centred by its extent.
        EXPECT_EQ(stage.m_Texts.m_Sizes, std::vector<int>{50});
        EXPECT_EQ(loading.Text(), "Please wait..");
        EXPECT_FLOAT_EQ(loading.TextX(), 0.4f);
        EXPECT_FLOAT_EQ(loading.TextY(), 0.45f);
        EXPECT_FALSE(stage.m_Texts.m_Font->m_Printed.empty());

        // Loaders called from inside a frame draw nothing more.
        loading.m_CallBack = true;
        Advance(1000);
        UpdateLoadingScreen();
        EXPECT_EQ(loading.m_Bars.size(), 1u + 2u);
        loading.m_CallBack = false;

        // 99 % is the fullest bar; then the cycle starts again.
        Advance(4950 - 1200);
        loading.Handle();
        EXPECT_EQ(loading.GetPercent(), 99);

        // A new entry starts from 0 % and fetches the text again, with the same font.
        loading.Leave();
        loading.Enter();
        Advance(300);
        loading.Handle();
        EXPECT_EQ(loading.GetPercent(), 0);
        EXPECT_EQ(stage.m_Texts.m_Sizes.size(), 1u);
    });
}

TEST_F(LoadingState, ATextThatFailsIsTracedWithTheFirstFrameFlagAndTheNextFrameRunsAgain)
{
    OnStage([](Stage& stage) {
        auto& loading = EnterLoading(stage.m_Game);
        AddTraceSink(Collect);
        loading.m_Throw = true;
        Advance(100);
        EXPECT_THROW(loading.Handle(), std::runtime_error);
        stage.Engine().EndFrame();
        EXPECT_NE(std::find(g_Traces.begin(), g_Traces.end(),
                            std::string("\nException! CKovoGameState_GS_LOADING::HandleOneFrame(0).\n\n")),
                  g_Traces.end());
        RemoveTraceSink(Collect);
        // The guard was let go: the next frame draws.
        loading.m_Throw = false;
        loading.m_Bars.clear();
        Advance(100);
        loading.Handle();
        EXPECT_EQ(loading.m_Bars.size(), 1u);
    });
}

TEST_F(LoadingState, WithDebugLoadingTheStepsArePrintedAndWithoutFontsNoTextIsMade)
{
    OnStage([](Stage& stage) {
        GET_GLOBAL_SETTING_DebugSkipFonts().SetValue("1");
        GET_GLOBAL_SETTING_DebugLoading().SetValue("1");
        PushLoadDescription("Level");
        PushLoadDescription("Actors");
        auto& loading = EnterLoading(stage.m_Game);
        EXPECT_TRUE(stage.m_Texts.m_Sizes.empty());
        EXPECT_EQ(loading.Text(), "");
        Advance(100);
        loading.Handle();
        EXPECT_EQ(loading.m_Bars.size(), 1u);
        // The lines stand at the bottom left, the outer step lowest.
        Picture picture = Stage::Shown();
        auto lit = [&](int a_Top, int a_Bottom) {
            for (int y = a_Top; y < a_Bottom; ++y)
                for (int x = 0; x < 60; ++x)
                    if (picture.Pixel(x, y) != 0)
                        return true;
            return false;
        };
        EXPECT_TRUE(lit(460, 472));
        EXPECT_TRUE(lit(440, 452));
        EXPECT_FALSE(lit(400, 436));
        PopLoadDescription();
        PopLoadDescription();
        PopLoadDescription();
        EXPECT_EQ(GetStackSize(), 0);
        EXPECT_ASSERTION(GetLoadDescription(0), "a_Index>=0 && a_Index<GetStackSize()");
    });
}
