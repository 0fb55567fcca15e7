// The modal states over the frozen game: pause until its key arrives with a
// window message (Escape counting), the game drawn beneath but not run, the
// restart state's steps and modal code, the menu's cursor that gets no keys
// while busy, and each state's pass a frame (waiting for a key where the
// picture stands still) that a quit ends it at.
#include "KovoGameState_GS_GAME.h"
#include "KovoGameState_GS_MENU.h"
#include "KovoGameState_GS_PAUSE.h"
#include "KovoGameState_GS_RESTART.h"

#include "GameStateTestSupport.h"
#include "GameTestSupport.h"

#include <algorithm>

using namespace statetest;

namespace
{
class CRecordingRestart : public CKovoGameState_GS_RESTART
{
public:
    using CKovoGameState_GS_RESTART::CKovoGameState_GS_RESTART;
    void PrepareTexts() override
    {
        m_Steps.emplace_back("texts");
        CKovoGameState_GS_RESTART::PrepareTexts();
    }
    void CreateImages() override
    {
        m_Steps.emplace_back("images");
        CKovoGameState_GS_RESTART::CreateImages();
    }
    void DoUpdate() override
    {
        m_Steps.emplace_back("update");
        CKovoGameState_GS_RESTART::DoUpdate();
    }
    void PollInput() override
    {
        m_Steps.emplace_back("input");
        CKovoGameState_GS_RESTART::PollInput();
    }
    void DoDraw() override
    {
        m_Steps.emplace_back("draw");
        CKovoGameState_GS_RESTART::DoDraw();
    }
    void DrawTexts() override
    {
        m_Steps.emplace_back("print");
        CKovoGameState_GS_RESTART::DrawTexts();
    }

    std::vector<std::string> m_Steps;
};

// The game being played beneath: the in-game state over a sub-level with
// one active object, its first frame run.
struct FrozenGame : PlayedSubLevel
{
    explicit FrozenGame(CTestGame& a_Game) : PlayedSubLevel(a_Game, "Door", false)
    {
        m_Play = &a_Game.Make<CKovoGameState_GS_GAME>(GS_GAME);
        a_Game.m_Current = GS_GAME;
        m_Play->Enter();
        m_Play->Handle();
    }
    CKovoGameState_GS_GAME* m_Play = nullptr;
};

class ModalStates : public StatesTest
{
};
} // namespace

TEST_F(ModalStates, PauseRunsUntilItsKeyArrivesWithAMessageAndShowsTheFrozenGame)
{
    OnStage([](Stage& stage) {
        CTestGame& game = stage.m_Game;
        FrozenGame frozen(game);
        game.m_TextFont = CNaloRCPointer<IKovoStateFont>(new CRecordingFont);
        game.m_BlackBitmap = stage.Engine().GetBitmapMgr()->GetOrCreateBitmap("black.bmp");
        game.m_BlackBitmap->SetAlphaBitmap(stage.Engine().GetBitmapMgr()->GetOrCreateBitmap("black_a.bmp"));
        game.m_EmptySubLevel->AddBitmap(game.m_BlackBitmap);
        auto& pause = game.Make<CKovoGameState_GS_PAUSE>(GS_PAUSE);
        pause.SetUnderlyingState(frozen.m_Play);

        // Frame 0 takes a message without the key; frame 2 one with it;
        // a key down while no message arrives counts for nothing.
        CTestApplication& application = stage.m_Application;
        const int frames = game.RunModally(pause, 20, [&](int a_Frame) {
            Advance(100);
            if (a_Frame == 0)
                application.Post(false);
            if (a_Frame == 1)
                application.m_PauseDown = true;
            if (a_Frame == 2)
                application.Post(true);
        });
        EXPECT_EQ(frames, 3);
        EXPECT_EQ(application.m_PauseKeys, (std::vector<int>{27, 27}));
        EXPECT_EQ(application.m_MouseUpdates, 5);
        EXPECT_EQ(application.m_ProcessMessages, 0);
        // Drawn beneath, not run: no game time passed for the objects.
        EXPECT_EQ(frozen.m_Object->m_FrameCalls.size(), 1u);
        EXPECT_EQ(frozen.m_Object->m_Renders, 1 + 3);
        EXPECT_EQ(game.m_Log, std::vector<std::string>(4, "messages"));
        // The pause text, centred and outlined.
        const auto& font = static_cast<const CRecordingFont&>(*game.m_TextFont);
        EXPECT_EQ(font.m_Outlined, std::vector<std::string>(3, "Pause"));
        EXPECT_FLOAT_EQ(font.m_X, 0.4f);
        EXPECT_FLOAT_EQ(font.m_Y, 0.45f);
        EXPECT_TRUE(font.m_Thick);
        // The blue black.bmp at half alpha over the black scene.
        const Picture picture = Stage::Shown();
        EXPECT_GT(picture.Blue(320, 240), 0x60);
        EXPECT_LT(picture.Blue(320, 240), 0xA0);
        EXPECT_LT(picture.Red(320, 240), 0x10);

        // The key is reported once: the next run needs a new press.
        EXPECT_FALSE(pause.IsFinished());
        // Without the text font the pause still works, printing nothing.
        game.m_TextFont.Release();
        application.Post(true);
        EXPECT_EQ(game.RunModally(pause, 20), 1);
        game.m_EmptySubLevel->RemoveBitmap(game.m_BlackBitmap);
    });
}

TEST_F(ModalStates, RestartRunsItsStepsInOrderAndKeepsModalCodeOne)
{
    OnStage([](Stage& stage) {
        CTestGame& game = stage.m_Game;
        FrozenGame frozen(game);
        auto& restart = game.Make<CRecordingRestart>(GS_RESTART);
        restart.SetUnderlyingState(frozen.m_Play);
        const int frames = game.RunModally(restart, 20, [&](int a_Frame) {
            if (a_Frame == 1)
                stage.m_Application.Post(true);
        });
        EXPECT_EQ(frames, 2);
        EXPECT_EQ(restart.m_Steps, (std::vector<std::string>{"texts", "images", "update", "input", "draw", "print",
                                                              "update", "input", "draw", "print"}));
        EXPECT_EQ(restart.GetModalCode(), 1);
        EXPECT_EQ(frozen.m_Object->m_Renders, 1 + 2);
        EXPECT_FALSE(restart.IsFinished());
    });
}

TEST_F(ModalStates, TheMenuGivesMessagesToItsCursorUnlessBusyAndEndsWithAnEmptyStack)
{
    OnStage([](Stage& stage) {
        CTestGame& game = stage.m_Game;
        FrozenGame frozen(game);
        auto& menu = game.Make<CKovoGameState_GS_MENU>(GS_MENU);
        EXPECT_ASSERTION(menu.Handle(), "m_MenuCursor != 0");

        CTestMenuCursor cursor;
        game.m_MenuFont = CNaloRCPointer<IKovoStateFont>(new CRecordingFont);
        menu.SetMenuCursor(&cursor);
        menu.SetUnderlyingState(frozen.m_Play);
        cursor.m_Busy = true;
        stage.m_Application.Post(false);
        const int frames = game.RunModally(menu, 20, [&](int a_Frame) {
            if (a_Frame == 3)
                cursor.m_Busy = false;
        });
        // Busy for three frames: drawn, but the waiting message untouched
        // and no pass taken.
        EXPECT_EQ(frames, 4);
        EXPECT_EQ(cursor.m_Keys, 1);
        EXPECT_EQ(stage.m_Application.m_ModalPasses, 1);
        EXPECT_EQ(cursor.m_Draws, 4);
        EXPECT_FLOAT_EQ(cursor.m_X, 0.1f);
        EXPECT_FLOAT_EQ(cursor.m_Y, 0.1f);
        EXPECT_TRUE(cursor.m_FontGiven);
        EXPECT_EQ(frozen.m_Object->m_FrameCalls.size(), 1u);
        EXPECT_EQ(frozen.m_Object->m_Renders, 1 + 4);

        // Without the menu font nothing is drawn.
        game.m_MenuFont.Release();
        cursor.m_Stack = 1;
        stage.m_Application.Post(false);
        EXPECT_EQ(game.RunModally(menu, 20), 1);
        EXPECT_EQ(cursor.m_Draws, 4);
    });
}

TEST_F(ModalStates, EachStateOverTheGameTakesAPassAFrameWaitsWhereItStandsStillAndEndsOnAQuit)
{
    OnStage([](Stage& stage) {
        CTestGame& game = stage.m_Game;
        FrozenGame frozen(game);
        CTestApplication& application = stage.m_Application;
        auto& pause = game.Make<CKovoGameState_GS_PAUSE>(GS_PAUSE);
        auto& restart = game.Make<CRecordingRestart>(GS_RESTART);
        auto& menu = game.Make<CKovoGameState_GS_MENU>(GS_MENU);
        CTestMenuCursor cursor;
        game.m_MenuFont = CNaloRCPointer<IKovoStateFont>(new CRecordingFont);
        menu.SetMenuCursor(&cursor);
        pause.SetUnderlyingState(frozen.m_Play);
        restart.SetUnderlyingState(frozen.m_Play);
        menu.SetUnderlyingState(frozen.m_Play);
        // The pause, the menu and the restart question stand still: after
        // their first frame each frame waits for a key, and one that got
        // none draws nothing. A quit at the fifth pass ends each at its
        // fifth frame (the menu's, closing every menu, draws nothing more).
        const struct
        {
            CKovoGameState* m_State;
            int m_Draws;
        } cases[] = {{&pause, 5}, {&menu, 4}, {&restart, 5}};
        for (const auto& c : cases)
            for (const bool noInput : {false, true})
            {
                SCOPED_TRACE(c.m_State->GetName() + (noInput ? " without input" : " with input"));
                cursor.m_Stack = 1;
                application.m_ModalPasses = 0;
                application.m_Waits = 0;
                application.m_NoInput = noInput;
                application.m_QuitAtPass = 4;
                const int renders = frozen.m_Object->m_Renders;
                EXPECT_EQ(game.RunModally(*c.m_State, 20), 5);
                EXPECT_EQ(application.m_ModalPasses, 5);
                EXPECT_EQ(application.m_Waits, 4);
                EXPECT_EQ(frozen.m_Object->m_Renders - renders, noInput ? 1 : c.m_Draws);
            }
        // The quit took the frames of the restart question's input; the
        // game beneath never ran.
        EXPECT_EQ(std::count(restart.m_Steps.begin(), restart.m_Steps.end(), "input"), 8);
        EXPECT_EQ(frozen.m_Object->m_FrameCalls.size(), 1u);
    });
}
