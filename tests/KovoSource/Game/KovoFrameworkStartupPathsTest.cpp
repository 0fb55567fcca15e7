// Path rendering (the P key) as the framework's start-up step lets it work:
// the mechanisms link and the way-point builder it installs build the
// sub-level's way points at the first drawn frame with path rendering on,
// and the picture shows them; switched off, the picture is as before.
#include "GameClassTestSupport.h"
#include "WorldTestSupport.h"

#include "KovoFrameworkStartup.h"

#include "EngineTestSupport.h"

using namespace gameclasstest;
using statetest::Stage;

namespace
{
class KovoFrameworkStartupPaths : public GameClassTest
{
};

const char* const c_Hall = "room 0 0 0 1024 256 1024\n"
                           "class GrobberPathPoint Origin:point Name:string SubSystem:int Kind:int "
                           "Neighbour1:GrobberPathPoint Neighbour2:GrobberPathPoint Neighbour3:GrobberPathPoint "
                           "Neighbour4:GrobberPathPoint Door:model\n"
                           "entity GrobberPathPoint %Name%=A Origin=\"470 50 300\" Name=A SubSystem=1\n"
                           "entity GrobberPathPoint %Name%=B Origin=\"554 50 300\" Name=B SubSystem=1 Neighbour1=A\n";

// The picture of one frame as the in-game state draws it: the sub-level's
// objects and paths, then its world through the current camera.
statetest::Picture Draw(Stage& a_Stage, CKovoSubLevel& a_SubLevel)
{
    a_SubLevel.OnRender();
    EXPECT_TRUE(a_Stage.Engine().BeginFrame());
    EXPECT_TRUE(a_Stage.Engine().RenderSubLevel(CNaloRCPointer<IKovoEngineSubLevel>(&a_SubLevel)));
    EXPECT_TRUE(a_Stage.Engine().EndFrame());
    return Stage::Shown();
}

int Differing(const statetest::Picture& a_A, const statetest::Picture& a_B)
{
    int count = 0;
    for (size_t i = 0; i < a_A.m_Pixels.size() && i < a_B.m_Pixels.size(); ++i)
        count += a_A.m_Pixels[i] != a_B.m_Pixels[i];
    return count;
}
} // namespace

TEST_F(KovoFrameworkStartupPaths, PathRenderingDrawsTheWayPointsNearThePlayer)
{
    OnGame([](Stage& a_Stage, CTestGame& a_Game) {
        enginetest::WriteRegisteredWorldBitmaps();
        worldtest::WriteLevel("Hall.bsp", c_Hall);
        CNaloRCPointer<CKovoLevel> level(new CKovoLevel("Level1"));
        CNaloRCPointer<CKovoSubLevel> hall(new CKovoSubLevel("SubLevel1_1"));
        hall->SetWorldFileName("Hall.bsp");
        level->AddSubLevel(hall);
        a_Game.AddLevel(level);
        a_Game.SetCurrentLevel(level);
        a_Game.SetCurrentSubLevel(hall);
        // Loaded before the step: the paths are built when first drawn.
        hall->Load();
        ASSERT_NE(hall->FindEngineWorld(), nullptr);
        CKovoFrameworkStartup startup(a_Game, nullptr);
        // The test game makes no player; the way points are drawn near
        // whatever object is the sub-level's player.
        auto* player = new gametest::CRecordingGO("Player", {512.0f, 40.0f, 480.0f});
        hall->AddGameObject(player);
        hall->SetPlayer(player);
        const CNaloRCPointer<CKovoCamera> camera = a_Stage.Engine().GetCurrentCamera();
        ASSERT_TRUE(camera.IsNotNull());
        camera->SetPosition(512.0f, 64.0f, 512.0f);
        camera->SetRotation({0.0f, 0.0f, 0.0f});
        camera->UpdateTransform();

        const statetest::Picture plain = Draw(a_Stage, *hall);
        hall->SetPathRendering(true);
        const statetest::Picture paths = Draw(a_Stage, *hall);
        EXPECT_NE(hall->GetWayPointSystem(), nullptr);
        EXPECT_GT(Differing(plain, paths), 200) << "the markers and the link between them";
        hall->SetPathRendering(false);
        EXPECT_EQ(Differing(plain, Draw(a_Stage, *hall)), 0);
        hall->Exit();
    });
}
