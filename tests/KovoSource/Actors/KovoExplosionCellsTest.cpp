// The cells that act on the world around their context, in a generated
// level on SoftDrv: the create-light cell's flash that lights the wall for
// its life time, the damage cell on the player (by its camera) and on actors
// (by their boxes, behind walls, through filters), the spark bursts, the
// shockwave's two pictures and the bitmap scroll cell in a scroller.
#include "LightsTestSupport.h"

#include "KovoCreateLightCell.h"
#include "KovoDamageCell.h"
#include "KovoShockwaveCell.h"
#include "KovoSparkGeneratorCell.h"
#include "KovoTextureBitmapScrollAnimationCell.h"

#include "KovoActor.h"
#include "KovoWorldLineTests.h"
#include "KovoAnimation.h"
#include "KovoSpark.h"
#include "KovoTextureBitmapScrollAnimator.h"

#include "KovoBitmapFileName.h"
#include "KovoCamera.h"
#include "KovoGOFilter.h"

#include "NaloFileSystem.h"

#include "TextureAnimatorTestSupport.h"

#include "ActorWriter/DemoActors.h"
#include "Engine/Xform.h"
#include "World/World.h"

#include <cmath>
#include <filesystem>

using namespace lightstest;

namespace
{
void PlacePlayerCamera(const Vec3d& a_Position)
{
    Xform place;
    Xform_SetIdentity(&place);
    Xform_SetTranslation(&place, a_Position.x, a_Position.y, a_Position.z);
    CKovoEngine::Instance().GetPlayerCamera()->SetTransform(place);
}

bool RefuseAll(CKovoGO*)
{
    return false;
}

class KovoExplosionCells : public EngineCase
{
};
} // namespace

TEST_F(KovoExplosionCells, AFlashLightsTheWallForItsLifeAndTheBlastHurtsThePlayerByItsCamera)
{
    RunInChild([] {
        effectstest::Start start("", c_DimRooms);
        ASSERT_TRUE(start.m_Ready);
        start.Look(128.0f, 64.0f, 240.0f, 0.0f);
        start.Run(1, 20);
        const uint32_t dark = Middle(start, start.RenderFrame());

        CBlast* blast = AddBlast(start, Vec3d{128.0f, 64.0f, 30.0f});
        auto* flash = new CKovoCreateLightCell(0, blast->GetName());
        flash->SetLightLifeTime(300);
        flash->SetColor(geRGBA{255.0f, 255.0f, 255.0f, 255.0f});
        flash->SetRadius(150.0f);
        blast->m_Animation.AddCell(flash);
        auto* damage = new CKovoDamageCell(0, blast->GetName(), 50.0f);
        damage->SetRadius(100);
        damage->SetTiming(0, 100);
        blast->m_Animation.AddCell(damage);
        gametest::CRecordingGO* player = start.AddPlayer(Vec3d{128.0f, 0.0f, 55.0f});
        PlacePlayerCamera(Vec3d{128.0f, 64.0f, 55.0f});

        // The first frame makes the light at the blast, at radius Z and colour Z.
        start.Run(1, 20);
        ASSERT_EQ(static_cast<int>(Live<CKovoLight>(start).size()), 1);
        CKovoLight* light = start.Find<CKovoLight>();
        EXPECT_EQ(light->GetName().rfind("CreateDynamicLight#", 0), 0u);
        EXPECT_EQ(light->GetRadius(), 150.0f);
        EXPECT_EQ(light->GetPosition().z, 30.0f);
        EXPECT_EQ(light->GetLifeTime().GetLifeTime(), 300);
        EXPECT_EQ(CKovoLight::GetLightCount(), 1);
        const uint32_t lit = Middle(start, start.RenderFrame());
        EXPECT_GT(effectstest::Brightness(lit), effectstest::Brightness(dark) + 60);
        // The first action's step is 0: no damage; then 25 units away in a
        // 20 ms frame: (1 - 25/100) · 20 · 50 · 0.001 = 0.75.
        EXPECT_TRUE(player->m_Damage.empty());
        start.Run(1, 20);
        ASSERT_EQ(player->m_Damage.size(), 1u);
        EXPECT_FLOAT_EQ(player->m_Damage[0], 0.75f);
        EXPECT_EQ(player->m_DamagedBy[0], blast);
        // The damage lasts the cell's window of 100 ms.
        start.Run(10, 20);
        EXPECT_EQ(player->m_Damage.size(), 5u);

        // After its life time the light is gone and the wall dark again.
        start.Run(10, 20);
        EXPECT_EQ(static_cast<int>(Live<CKovoLight>(start).size()), 0);
        EXPECT_EQ(CKovoLight::GetLightCount(), 0);
        EXPECT_EQ(Middle(start, start.RenderFrame()), dark);

        // Beyond the radius, or without a player, nothing is dealt.
        CKovoDamageCell far(0, blast->GetName(), 50.0f);
        far.SetRadius(24);
        far.DoOnFrameCall(0, 20, false, blast);
        EXPECT_EQ(player->m_Damage.size(), 5u);
        start.m_SubLevel->SetPlayer(nullptr);
        damage->DoOnFrameCall(0, 20, false, blast);
        EXPECT_EQ(player->m_Damage.size(), 5u);
        EXPECT_FLOAT_EQ(damage->DamageAt(0.0f, 0), 0.0f);
        EXPECT_ASSERTION(damage->DamageAt(0.0f, KOVOTIME_NONE), "a_Time != KOVOTIME_NONE");
        EXPECT_ASSERTION(damage->SetRadius(-1), "a_Radius >= 0");
    });
}

TEST_F(KovoExplosionCells, ActorsAreHurtByTheDistanceToTheirBoxInSightAndThroughTheFilter)
{
    RunInChild([] {
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        std::filesystem::create_directories("Actors");
        ActorWriter::BuildBoxActor().WriteToPath("Actors/crate.act");
        effectstest::Start start("", c_DimRooms);
        ASSERT_TRUE(start.m_Ready);
        PlacePlayerCamera(Vec3d{20.0f, 64.0f, 20.0f});
        auto addCrate = [&](const Vec3d& a_Position) {
            auto* crate = new CKovoActor(CKovoGO::MakeUniqueName("crate"), "crate");
            crate->RotateX(1.5707963f);
            crate->SetPosition(a_Position);
            start.m_SubLevel->AddGameObject(crate);
            crate->SetActive(true);
            return crate;
        };
        CKovoActor* near = addCrate(Vec3d{128.0f, 0.0f, 128.0f});
        CKovoActor* far = addCrate(Vec3d{216.0f, 0.0f, 128.0f});
        // Behind the corridor's wall, within the box of the search.
        CKovoActor* hidden = addCrate(Vec3d{420.0f, 0.0f, 220.0f});
        ASSERT_GT(near->GetMaxDamage(), 20.0f);
        // Its middle in the wall beside the corridor, a quarter of it in the
        // room: hidden at its centre, in sight at a corner of its box.
        CKovoActor* peeking = addCrate(Vec3d{0.0f, 0.0f, 200.0f});
        const ExtentBox& box = peeking->GetExtBox();
        peeking->SetPosition(
            Vec3d{256.0f + (box.Max.x - box.Min.x) * 0.25f - (box.Min.x + box.Max.x) * 0.5f, 0.0f, 200.0f});

        // The blast inside the near crate's box: distance 0, the full share
        // of the frame, 20 ms · 1000 per second.
        CBlast* blast = AddBlast(start, near->GetBoundingBoxCenter());
        CKovoDamageCell damage(0, blast->GetName(), 1000.0f);
        damage.SetRadius(300);
        damage.DoOnFrameCall(0, 20, false, blast);
        EXPECT_FLOAT_EQ(near->GetDamageTaken(), 20.0f);
        // The far crate, straight along x: its distance is the gap to its box.
        const Vec3d centre = blast->GetPosition();
        const float gap = 216.0f + far->GetExtBox().Min.x - centre.x;
        ASSERT_GT(gap, 0.0f);
        EXPECT_NEAR(far->GetDamageTaken(), (1.0f - gap / 300.0f) * 20.0f, 1e-3f);
        EXPECT_EQ(hidden->GetDamageTaken(), 0.0f);
        EXPECT_FALSE(IsLineFreeInSubLevel(start.m_SubLevel.Get(), centre, peeking->GetBoundingBoxCenter()));
        EXPECT_GT(peeking->GetDamageTaken(), 0.0f);

        // A reach short of the far crate's box.
        damage.SetRadius(static_cast<int32_t>(gap) - 1);
        const float farBefore = far->GetDamageTaken();
        damage.DoOnFrameCall(0, 20, false, blast);
        EXPECT_FLOAT_EQ(near->GetDamageTaken(), 40.0f);
        EXPECT_EQ(far->GetDamageTaken(), farBefore);

        // A filter that refuses keeps every actor whole.
        damage.SetFilter(new CKovoGOFilter(RefuseAll));
        damage.DoOnFrameCall(0, 20, false, blast);
        EXPECT_FLOAT_EQ(near->GetDamageTaken(), 40.0f);
        damage.SetFilter(nullptr);
        damage.DoOnFrameCall(0, 20, false, blast);
        EXPECT_FLOAT_EQ(near->GetDamageTaken(), 60.0f);
    });
}

TEST_F(KovoExplosionCells, ASparkGeneratorCellSpraysItsNumberPlusOneSparksInItsColours)
{
    RunInChild([] {
        effectstest::Start start("", c_DimRooms);
        ASSERT_TRUE(start.m_Ready);
        const Vec3d centre{128.0f, 64.0f, 128.0f};
        CBlast* blast = AddBlast(start, centre);
        CKovoSparkGeneratorCell cell(0, blast->GetName());
        EXPECT_EQ(cell.GetSparkNumber(), 1);
        EXPECT_EQ(cell.GetSparkLifeTime(), 1000);
        EXPECT_FLOAT_EQ(cell.GetSparkGravity(), 9.8f);
        EXPECT_FLOAT_EQ(cell.GetSpeedFactor(), 10.0f);

        struct Case
        {
            int32_t Number;
            int Sparks;
        };
        int total = 0;
        for (const Case& c : {Case{-1, 0}, Case{0, 1}, Case{3, 4}})
        {
            cell.SetSparkNumber(c.Number);
            cell.DoOnFrameCall(0, 0, true, blast);
            total += c.Sparks;
            EXPECT_EQ(static_cast<int>(Live<CKovoSpark>(start).size()), total) << c.Number;
        }

        // With colour pairs each spark takes one; a sixth pair is ignored.
        const geRGBA red{255.0f, 0.0f, 0.0f, 255.0f};
        const geRGBA blue{0.0f, 0.0f, 255.0f, 100.0f};
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(cell.AddColorPair(red, red), i);
        EXPECT_EQ(cell.AddColorPair(blue, blue), 5);
        cell.SetSparkNumber(9);
        cell.SetSparkLifeTime(700);
        cell.SetSparkGravity(2.0f);
        cell.DoOnFrameCall(0, 0, false, blast);
        int coloured = 0;
        for (CKovoGOListIterator it = start.m_SubLevel->GetGameObjectList(); it.IsValid(); it.Next())
        {
            auto* spark = dynamic_cast<CKovoSpark*>(it.Get());
            if (spark == nullptr || spark->GetLifeTime().GetLifeTime() != 700)
                continue;
            ++coloured;
            EXPECT_EQ(spark->GetCurrentColor().r, 255.0f);
            EXPECT_EQ(spark->GetGravity(), 2.0f);
            EXPECT_TRUE(spark->IsActive());
            // Moved 200 ms ahead: away from the blast.
            EXPECT_GT(Vec3d_Distance(&spark->GetHead(), &centre), 1.0f);
        }
        EXPECT_EQ(coloured, 10);
    });
}

TEST_F(KovoExplosionCells, AShockwaveGrowsAndFadesUprightAndLiesOnTheFloorWithinItsReach)
{
    RunInChild([] {
        enginetest::WriteBitmap(std::filesystem::current_path(), "wave.bmp", 16, 16, 0xFFFFFF);
        effectstest::Start start("", c_DimRooms);
        ASSERT_TRUE(start.m_Ready);
        start.Look(128.0f, 64.0f, 240.0f, 0.0f);
        start.Run(1, 20);
        const uint32_t dark = Middle(start, start.RenderFrame());

        CBlast* blast = AddBlast(start, Vec3d{128.0f, 64.0f, 100.0f});
        const CKovoBitmapFileName waveFile("wave.bmp");
        auto* wave = new CKovoShockwaveCell(0, blast->GetName(), waveFile);
        ASSERT_TRUE(wave->GetBitmap().IsNotNull());
        wave->m_SizeAtStart = 0.1f;
        wave->m_SizeAtEnd = 4.0f;
        wave->m_AlphaAtStart = 255.0f;
        wave->m_AlphaAtEnd = 0.0f;
        wave->SetTiming(-1, 2000);
        blast->m_Animation.AddCell(wave);
        // Nothing is drawn before the first action.
        start.m_SubLevel->OnRender();
        EXPECT_EQ(Middle(start, start.RenderFrame()), dark);

        start.Run(1, 20);
        EXPECT_EQ(wave->GetGameObject(), blast);
        EXPECT_FLOAT_EQ(wave->GetHalfSize(), 5.0f);
        EXPECT_FLOAT_EQ(wave->GetAlpha(), 255.0f);
        start.m_SubLevel->OnRender();
        EXPECT_GT(effectstest::Brightness(Middle(start, start.RenderFrame())), effectstest::Brightness(dark) + 200);

        // Halfway: √(0.5 · 16 + 0.5 · 0.01) · 50.
        start.Run(37, 20);
        EXPECT_NEAR(wave->GetWaveLife().GetFraction(), 0.5f, 0.01f);
        EXPECT_NEAR(wave->GetHalfSize(), 141.5f, 1.5f);
        // The floor, 64 below, is in reach: a trapezoid towards the camera.
        const Vec3d eye{128.0f, 64.0f, 240.0f};
        const Vec3d centre = blast->GetPosition();
        const Vec3d floor{128.0f, 0.64f, 100.0f};
        geUserPolyVertex quad[4];
        ASSERT_TRUE(wave->GetFloorQuad(centre, eye, floor, quad));
        const float k = 1.0f - (64.0f - 0.64f) / wave->GetHalfSize();
        EXPECT_NEAR(quad[0].v, 1.0f - 0.5f * k, 1e-4f);
        EXPECT_EQ(quad[3].v, 1.0f);
        EXPECT_GT(quad[2].Z, quad[1].Z); // reaches towards the camera at +z
        EXPECT_NEAR(std::fabs(quad[1].X - quad[0].X), 2.0f * wave->GetHalfSize(), 1e-2f);
        // Upright: corners at ± the half-size around the centre, facing the camera.
        wave->GetUprightQuad(centre, eye, quad);
        EXPECT_NEAR(quad[0].Y, centre.y + wave->GetHalfSize(), 1e-3f);
        EXPECT_NEAR(quad[2].Y, centre.y - wave->GetHalfSize(), 1e-3f);
        EXPECT_EQ(quad[0].Z, centre.z);

        // At the end: half-size 200, invisible; drawn even after the window.
        start.Run(40, 20);
        EXPECT_FLOAT_EQ(wave->GetHalfSize(), 200.0f);
        EXPECT_FLOAT_EQ(wave->GetAlpha(), 0.0f);
        // A floor beyond the half-size gets no picture.
        wave->SetWaveLifeTime(1500);
        EXPECT_FLOAT_EQ(wave->GetHalfSize(), 5.0f);
        EXPECT_FALSE(wave->GetFloorQuad(centre, eye, floor, quad));
    });
}

TEST(KovoTextureBitmapScrollCell, AnAxisMovesBySecondsOverThePeriodAndWraps)
{
    struct Case
    {
        float Seconds;
        float Period;
        int32_t Texture;
        int32_t Source;
        int32_t Start;
        int32_t Scroll;
    };
    const Case cases[] = {
        // Narrower source: one source width per period, wrapping after a pass.
        {0.5f, 2.0f, 64, 32, 0, 8},
        {0.5f, 2.0f, 64, 32, 28, 4},
        // Wider source: its extra width once per period, then it restarts.
        {0.5f, 1.0f, 32, 96, 0, 32},
        {0.5f, 1.0f, 32, 96, 48, 16},
        // No period: the axis stays.
        {0.5f, 0.0f, 32, 96, 5, 5},
    };
    for (const Case& c : cases)
    {
        int32_t scroll = c.Start;
        float rest = 0.0f;
        CKovoTextureBitmapScrollAnimationCell::Advance(scroll, rest, c.Seconds, c.Period, c.Texture, c.Source);
        EXPECT_EQ(scroll, c.Scroll) << c.Start << " " << c.Source;
    }
    // A slow scroll moves on by the parts of pixels it gathers: 0.4 a time.
    int32_t scroll = 0;
    float rest = 0.0f;
    for (int i = 0; i < 5; ++i)
        CKovoTextureBitmapScrollAnimationCell::Advance(scroll, rest, 0.1f, 20.0f, 128, 80);
    EXPECT_EQ(scroll, 2);
}

TEST_F(KovoExplosionCells, AScrollerCellMovesItsWindowByTheTimeSinceItLastActed)
{
    RunInChild([] {
        enginetest::WriteBitmap(std::filesystem::current_path(), "clouds.bmp", 32, 8, 0xFF0000);
        CKovoTextureBitmapScrollAnimationCell::Install();
        effectstest::Start start("", std::string("texture board checker 10 10 10 20 20 20\n") + c_DimRooms +
                                         "room 0 200 300 64 264 364 board\n");
        ASSERT_TRUE(start.m_Ready);
        auto* scroller = new CKovoTextureBitmapScrollAnimator("Sign#0", "board", 0, 0, 2.0f, 0.0f, "clouds.bmp");
        scroller->SetUseBackup(true);
        start.m_SubLevel->AddGameObject(scroller);
        scroller->SetActive(true);
        ASSERT_EQ(scroller->GetAnimation().GetCellCount(), 1);
        auto* cell = dynamic_cast<CKovoTextureBitmapScrollAnimationCell*>(scroller->GetAnimation().GetCell(0));
        ASSERT_NE(cell, nullptr);
        // 20 ms frames, an action every 100 ms: in one second the window
        // moves half of the 32 pixels (period 2 s), not a fifth of that.
        start.Run(51, 20);
        EXPECT_EQ(cell->GetSourceWidth(), 32);
        EXPECT_EQ(cell->GetScrollX(), 16);
        EXPECT_EQ(cell->GetScrollY(), 0);
        EXPECT_FALSE(cell->CanEndWhileAlive(0));
        // The window was copied into the texture: its top left is red.
        int width = 0, height = 0;
        const std::vector<uint32_t> texture =
            texanimtest::ReadTexture(geWorld_GetBitmapByName(start.m_SubLevel->GetEngineWorld(), "board"), width, height);
        ASSERT_FALSE(texture.empty());
        EXPECT_EQ(texture[0], 0xFF0000u);
        EXPECT_NE(texture.back(), 0xFF0000u);
    });
}
