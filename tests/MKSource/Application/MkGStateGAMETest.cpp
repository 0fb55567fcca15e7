// The game's in-game state with the hero in a generated level: one frame in
// its order (the objects' frames and their rendering outside the engine
// frame; the display, communicator, cut scene and messages inside it), no
// timing on the first frame, objects standing while frame calling is off,
// and no overlays for a player that is not the hero.
#include "CutSceneTestSupport.h"
#include "MkGStateGAME.h"

#include "IKovoTextScreen.h"
#include "KovoEngineTextScreen.h"

#include "GameStateTestSupport.h"

using namespace cutscenetest;

namespace
{
// The text screen of the engine, naming in the log each picture drawn
// through it: the cut scene's bars.
class CLoggingTextScreen : public CKovoEngineTextScreen
{
public:
    explicit CLoggingTextScreen(std::vector<std::string>& a_Log) : m_Log(a_Log) {}
    bool DrawBitmapScaled(CKovoBitmap& a_Bitmap, const geRect& a_Source, float a_Left, float a_Right, float a_Top,
                          float a_Bottom, float a_Alpha) override
    {
        m_Log.push_back(std::string("bars") + (CKovoEngine::Instance().GetInFrame() ? " in frame" : " outside"));
        return CKovoEngineTextScreen::DrawBitmapScaled(a_Bitmap, a_Source, a_Left, a_Right, a_Top, a_Bottom, a_Alpha);
    }
    std::vector<std::string>& m_Log;
};

// An object of the sub-level that logs its frame and its rendering.
class CLoggingGO : public gametest::CRecordingGO
{
public:
    CLoggingGO(std::vector<std::string>& a_Log) : CRecordingGO("Walker"), m_Log(a_Log)
    {
        m_OnFrame = [this](gametest::CRecordingGO&) { Log("frame"); };
    }
    void Log(const char* a_What)
    {
        m_Log.push_back(std::string(a_What) + (CKovoEngine::Instance().GetInFrame() ? " in frame" : " outside"));
    }

protected:
    void DoOnRender() override
    {
        Log("render");
        CRecordingGO::DoOnRender();
    }

private:
    std::vector<std::string>& m_Log;
};
} // namespace

TEST_F(MkCutSceneEngine, TheInGameStateDrawsTheHerosOverlaysInOrder)
{
    WriteGameIni("");
    // The states' fades are in the default settings file; 12 s is clamped to 10.
    const std::filesystem::path defaults = m_Folder / "DAREVED.INI";
    const std::string before = std::filesystem::exists(defaults) ? kovotest::ReadFile(defaults) : std::string();
    kovotest::WriteFile(defaults, before + "\r\n[GS_GAME]\r\nFadeInTime=0.5\r\nFadeOutTime=12\r\n");
    Run([](CutSceneLevel& level) {
        // The game's side of the states, recording, over the level.
        statetest::CTestGame game;
        statetest::CTestApplication application;
        CKovoStatesGameLink::Install(&game);
        CKovoStatesApplicationLink::Install(&application);
        game.m_SubLevel = level.m_Level->m_SubLevel;
        game.m_PlayWorld = CNaloRCPointer<IKovoEngineSubLevel>(level.m_Level->m_SubLevel.Get());
        game.m_HUD = std::make_unique<statetest::CRecordingOverlay>(game.m_Log, "hud");
        game.m_Communicator = std::make_unique<statetest::CRecordingOverlay>(game.m_Log, "communicator");
        CLoggingTextScreen screen(game.m_Log);
        IKovoTextScreen* previous = IKovoTextScreen::Install(&screen);
        auto* walker = new CLoggingGO(game.m_Log);
        walker->SetActive(true);
        level.m_Level->m_SubLevel->AddGameObject(walker);

        // The game's factory makes this state for id 3; its fades are read.
        auto& play = game.Make<CMkGStateGAME>(GS_GAME);
        EXPECT_EQ(play.GetFadeInTime(), 500);
        EXPECT_EQ(play.GetFadeOutTime(), 10000);

        level.Cut().Start(0.5f);
        play.Enter();
        play.Handle();
        EXPECT_EQ(game.m_Log, (std::vector<std::string>{"frame outside", "render outside", "hud in frame",
                                                        "communicator in frame", "bars in frame", "bars in frame",
                                                        "messages"}));
        // The first frame takes no timing.
        ASSERT_NE(play.GetFrameInfo(), nullptr);
        EXPECT_EQ(play.GetFrameInfo()->m_FrameStart, -1);
        EXPECT_EQ(play.GetFrameInfo()->m_FrameEnd, -1);
        play.Handle();
        EXPECT_NE(play.GetFrameInfo()->m_FrameEnd, -1);

        // Frame calling off: drawn, but nothing moves.
        application.m_FrameCalling = false;
        const size_t frames = walker->m_FrameCalls.size();
        const int renders = walker->m_Renders;
        const Vec3d at = level.m_Hero->GetPosition();
        for (int i = 0; i < 5; ++i)
            play.Handle();
        EXPECT_EQ(walker->m_FrameCalls.size(), frames);
        EXPECT_EQ(walker->m_Renders, renders + 5);
        EXPECT_FLOAT_EQ(level.m_Hero->GetPosition().y, at.y);
        application.m_FrameCalling = true;

        // A player that is not the game's hero gets no overlays.
        level.m_Level->m_SubLevel->SetPlayer(walker);
        game.m_Log.clear();
        play.Handle();
        EXPECT_EQ(game.m_Log, (std::vector<std::string>{"frame outside", "render outside", "messages"}));
        level.m_Level->m_SubLevel->SetPlayer(level.m_Hero);

        play.Leave();
        game.m_States[GS_GAME].reset();
        IKovoTextScreen::Install(previous);
        game.m_SubLevel.Release();
        game.m_PlayWorld.Release();
        CKovoStatesApplicationLink::Install(nullptr);
        CKovoStatesGameLink::Install(nullptr);
    });
}
