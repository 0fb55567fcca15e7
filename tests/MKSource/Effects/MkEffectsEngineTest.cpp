// The game's effects in a generated room on the running engine wrapper with
// SoftDrv, each case in a child process: the death smoke on a body of four
// bones with its rising score image, the blast's head and streaks, the
// vanish whirl, the pick-up sparkle, the blob shadow, the target marker,
// particles bouncing off the room, and missing or broken pictures.
#include "MkEffectsTestSupport.h"

#include "MkBlastEffect.h"
#include "MkPickUpEffect.h"
#include "MkShadowEffect.h"
#include "MkSmokeEffect.h"
#include "MkTargetEffect.h"
#include "MkVanishEffect.h"

#include "KovoActor.h"
#include "KovoActorSettings.h"

#include <cmath>
#include <fstream>

using namespace effectstest;
using namespace mkeffectstest;

namespace
{
class MkEffects : public CChildTest
{
};

float Length(const Vec3d& a_V) { return std::sqrt(a_V.x * a_V.x + a_V.y * a_V.y + a_V.z * a_V.z); }

float AverageY(const geUserPolyVertex (&a_Quad)[4])
{
    return (a_Quad[0].Y + a_Quad[1].Y + a_Quad[2].Y + a_Quad[3].Y) / 4.0f;
}

// The game clock of the level as the effects see it.
int Now() { return static_cast<int>(CKovoClock::GetSystemTime()); }
} // namespace

TEST_F(MkEffects, SmokeOnAFourBoneBodyPuffsAlongBonesZeroAndTwoAndItsScoreRises)
{
    RunInChild([] {
        Start start("", c_Rooms, [](gametest::CRecordingGame&) {
            WritePictures();
            WriteFourBoneActor();
        });
        ASSERT_TRUE(start.m_Ready);
        Look(start, 128.0f, 20.0f, 250.0f);
        auto* enemy = new CKovoActor("Enemy#0", "four");
        enemy->SetPosition(Vec3d{128.0f, 0.0f, 128.0f});
        start.m_SubLevel->AddGameObject(enemy);
        auto* smoke = new CMkSmokeEffect(CKovoGO::MakeUniqueName("EnemySmokeEffect"));
        start.m_SubLevel->AddGameObject(smoke);
        start.Run(2, 20);
        start.m_SubLevel->OnRender();
        const std::vector<uint32_t> before = start.RenderFrame();
        EXPECT_EQ(CountHalves(before, start.m_Width, IsViolet), std::make_pair(0, 0));

        EXPECT_FALSE(smoke->Start(nullptr, 1));
        ASSERT_TRUE(smoke->Start(enemy, 1));
        EXPECT_FALSE(smoke->Start(enemy, 1)); // a cloud under way is not restarted
        const Vec3d centre = smoke->GetPosition();
        for (int i = 0; i < CMkSmokeEffect::c_ParticleCount; ++i)
        {
            const CMkParticle& puff = smoke->m_Particles[i];
            SCOPED_TRACE(i);
            EXPECT_NEAR(puff.m_Position.x - centre.x, 20.0f, 1e-3f);
            EXPECT_NEAR(puff.m_Position.y, centre.y, 1e-3f);
            EXPECT_NEAR(puff.m_Velocity.x, 0.5f * static_cast<float>(i), 1e-4f);
        }
        // Drawn once the camera range test has run (every 14th call).
        start.Run(15, 20);
        start.Step(20);
        start.m_SubLevel->OnRender();
        const std::pair<int, int> violet = CountHalves(start.RenderFrame(), start.m_Width, IsViolet);
        EXPECT_GT(violet.second, 200);
        EXPECT_GT(violet.second, 5 * violet.first);

        // The score image rises 75 units in 1.5 s from the first frame after
        // the start, then goes.
        const int started = Now() - 16 * 20;
        while (smoke->m_ScoreSprite.IsShown() && Now() - started < 3000)
            start.Step(20);
        EXPECT_EQ(Now() - started, 20 + 1500 + 20);
        EXPECT_NEAR(AverageY(smoke->m_ScoreSprite.m_Quad), centre.y + 75.0f, 0.01f);
        EXPECT_EQ(smoke->m_ScoreSprite.m_Quad[0].a, 0.0f);

        // 3.5 s into their life the puffs have swollen to the half size 40.
        while (Now() - started < 20 + 3500)
            start.Step(20);
        {
            CPolyRecorder polys;
            smoke->Render();
            ASSERT_EQ(polys.m_Polys.size(), 15u);
            const std::vector<geUserPolyVertex>& puff = polys.m_Polys[0].m_Vertices;
            const Vec3d side = {puff[0].X - puff[3].X, puff[0].Y - puff[3].Y - 1.0f, puff[0].Z - puff[3].Z};
            EXPECT_NEAR(Length(side), 80.0f, 0.05f);
            EXPECT_EQ(puff[0].b, 255.0f);
        }
        start.RenderFrame(); // the world takes these polygons for one frame
        // The cloud ends after 7 s; nothing violet is left.
        while (smoke->IsActive() && Now() - started < 10000)
            start.Step(20);
        EXPECT_EQ(Now() - started, 20 + 7000 + 40);
        start.m_SubLevel->OnRender();
        EXPECT_EQ(CountHalves(start.RenderFrame(), start.m_Width, IsViolet), std::make_pair(0, 0));
        CKovoActorSettings::DeleteAll();
    });
}

TEST_F(MkEffects, ABlastFliesItsHeadStraightAndDrawsEveryStreakAcrossTheView)
{
    RunInChild([] {
        Start start("", c_Rooms, [](gametest::CRecordingGame&) { WritePictures(); });
        ASSERT_TRUE(start.m_Ready);
        Look(start, 128.0f, 40.0f, 250.0f);
        auto* blast = new CMkBlastEffect(CKovoGO::MakeUniqueName("GargoyleBlast"));
        start.m_SubLevel->AddGameObject(blast);
        ASSERT_TRUE(blast->Start(Vec3d{64.0f, 40.0f, 128.0f}, Vec3d{192.0f, 40.0f, 128.0f}, 1000,
                                 Vec3d{0.0f, 0.0f, 0.0f}));
        EXPECT_FALSE(blast->Start(Vec3d{0.0f, 0.0f, 0.0f}, Vec3d{1.0f, 0.0f, 0.0f}, 1000, Vec3d{}));
        start.Step(20); // the flight time counts from here
        EXPECT_NEAR(blast->GetPosition().x, 64.0f, 1e-3f);
        for (int i = 0; i < 25; ++i)
            start.Step(20);
        EXPECT_NEAR(blast->GetPosition().x, 128.0f, 1e-3f);
        EXPECT_NEAR(blast->GetPosition().y, 40.0f, 1e-3f);
        // A drop once more than 50 ms passed since the drop timer's first
        // frame, which is the frame after the last drop: with 20 ms frames one
        // each 80 ms, the first 60 ms in.
        EXPECT_EQ(blast->m_NextParticle, 6);
        for (int i = 0; i < blast->m_NextParticle; ++i)
        {
            const CMkParticle& drop = blast->m_Particles[i];
            ASSERT_TRUE(drop.m_Active);
            // Upward 15 plus the flight's; sideways equal and opposite.
            EXPECT_NEAR(drop.m_Velocity.y, 15.0f + 0.05f * 32.0f * 0.0f, 2.0f);
            EXPECT_NEAR(drop.m_Velocity.x - 20.0f, -drop.m_Velocity.z, 0.1f);
        }
        {
            CPolyRecorder polys;
            start.m_SubLevel->OnRender();
            ASSERT_EQ(polys.m_Polys.size(), 6u);
            for (const CPolyRecorder::CPoly& poly : polys.m_Polys)
            {
                ASSERT_EQ(poly.m_Vertices.size(), 4u);
                EXPECT_EQ(poly.m_Flags, GE_RENDER_DO_NOT_OCCLUDE_OTHERS);
                // Odd and even streaks alike have a width across the view.
                const Vec3d tail = {poly.m_Vertices[1].X - poly.m_Vertices[0].X,
                                    poly.m_Vertices[1].Y - poly.m_Vertices[0].Y,
                                    poly.m_Vertices[1].Z - poly.m_Vertices[0].Z};
                EXPECT_GT(Length(tail), 19.0f);
                EXPECT_EQ(poly.m_Vertices[0].g, 25.0f);
                EXPECT_EQ(poly.m_Vertices[2].g, 251.0f);
            }
        }
        for (int i = 0; i < 26; ++i)
            start.Step(20);
        EXPECT_FALSE(blast->IsActive());
        for (const CMkParticle& drop : blast->m_Particles)
            EXPECT_FALSE(drop.m_Active);
        // Its picture joined the room once; the commands in any case.
        EXPECT_TRUE(start.m_SubLevel->GetBitmapHasBeenAdded(blast->m_Bitmap));
        EXPECT_TRUE(blast->OnCommand("ENABLE", nullptr, CNSArgList()));
        EXPECT_TRUE(blast->IsActive());
        EXPECT_TRUE(blast->OnCommand("Disable", nullptr, CNSArgList()));
        EXPECT_FALSE(blast->IsActive());
        EXPECT_FALSE(blast->OnCommand("Explode", nullptr, CNSArgList()));
    });
}

TEST_F(MkEffects, AVanishWhirlRisesFromTheGroundAndSwitchesKinds)
{
    RunInChild([] {
        Start start("", c_Rooms, [](gametest::CRecordingGame&) { WritePictures(); });
        ASSERT_TRUE(start.m_Ready);
        Look(start, 128.0f, 40.0f, 250.0f);
        auto* jester = new gametest::CRecordingGO("Jester#0", Vec3d{128.0f, 40.0f, 128.0f});
        start.m_SubLevel->AddGameObject(jester);
        auto* vanish = new CMkVanishEffect(CKovoGO::MakeUniqueName("JesterVanish"));
        start.m_SubLevel->AddGameObject(vanish);
        EXPECT_FALSE(vanish->Start(nullptr, 1));
        ASSERT_TRUE(vanish->Start(jester, 0));
        const float ground = vanish->m_CentreEnd.y;
        EXPECT_NEAR(vanish->m_CentreStart.y, ground + 75.0f, 1e-3f);
        EXPECT_LT(std::abs(ground), 1.0f);
        // The other kind replaces the run at once; the same kind (by its low
        // byte) is refused.
        ASSERT_TRUE(vanish->Start(jester, 1));
        EXPECT_FALSE(vanish->Start(jester, 0x101));
        EXPECT_NEAR(vanish->m_CentreStart.y, ground, 1e-3f);
        EXPECT_NEAR(vanish->m_CentreEnd.y, ground + 50.0f, 1e-3f);

        int now = 100000;
        vanish->Update(now, 10);
        int launched = -1;
        while (vanish->m_NextParticle == 0)
            vanish->Update(now += 10, 10);
        launched = now;
        EXPECT_EQ(launched, 100020); // 19 ms, seen by the next 10 ms frame
        while (now < launched + 500)
            vanish->Update(now += 10, 10);
        const CMkParticle& first = vanish->m_Particles[0].m_Particle;
        EXPECT_NEAR(first.GetLifeFraction(), 0.5f, 1e-5f);
        EXPECT_FLOAT_EQ(vanish->PuffHalfSize(first.GetLifeFraction()), 22.5f);
        {
            CPolyRecorder polys;
            vanish->Render();
            bool found = false;
            for (const CPolyRecorder::CPoly& poly : polys.m_Polys)
            {
                const float x = (poly.m_Vertices[0].X + poly.m_Vertices[2].X) / 2.0f;
                const float y = (poly.m_Vertices[0].Y + poly.m_Vertices[2].Y) / 2.0f;
                if (std::abs(x - first.m_Position.x) > 0.01f || std::abs(y - first.m_Position.y) > 0.01f)
                    continue;
                found = true;
                // Corner 0 lies above corner 3 by twice the half size and
                // the corner offsets' 1.
                const Vec3d side = {poly.m_Vertices[0].X - poly.m_Vertices[3].X,
                                    poly.m_Vertices[0].Y - poly.m_Vertices[3].Y - 1.0f,
                                    poly.m_Vertices[0].Z - poly.m_Vertices[3].Z};
                EXPECT_NEAR(Length(side), 2.0f * 22.5f, 0.05f);
                EXPECT_EQ(poly.m_Vertices[0].r, 211.0f);
            }
            EXPECT_TRUE(found);
        }
        // Half its life on, the circle's centre is 25 above the ground.
        vanish->Update(now += 10, 10);
        EXPECT_NEAR(vanish->m_Particles[0].m_Base.y, ground + 25.0f, 1e-3f);
        EXPECT_NEAR(first.m_Position.y, ground + 25.0f, 1e-3f);
        // Fourteen launches make the last step; the run ends after the last life.
        EXPECT_TRUE(vanish->IsAtLastStep() || vanish->m_NextParticle == CMkVanishEffect::c_ParticleCount);
        while (vanish->IsActive() && now < launched + 3000)
            vanish->Update(now += 10, 10);
        EXPECT_FALSE(vanish->IsActive());
        // Launches 19 ms apart, each seen by the second 10 ms frame after the
        // last: 30 ms; then the last particle's second.
        EXPECT_EQ(now - launched, 14 * 30 + 1000 + 20);
    });
}

TEST_F(MkEffects, APickUpSparkleShowsItsRisingScoreAndEndsAfterASecond)
{
    RunInChild([] {
        Start start("", c_Rooms, [](gametest::CRecordingGame&) { WritePictures(); });
        ASSERT_TRUE(start.m_Ready);
        Look(start, 128.0f, 45.0f, 200.0f);
        auto* sparkle = new CMkPickUpEffect(CKovoGO::MakeUniqueName("CoinPickUpEffect"));
        start.m_SubLevel->AddGameObject(sparkle);
        ASSERT_TRUE(sparkle->Start(128.0f, 20.0f, 128.0f, 2));
        EXPECT_FALSE(sparkle->Start(128.0f, 20.0f, 128.0f, 2)); // the same spot again
        start.Step(20);
        const int started = Now();
        for (int i = 0; i < 25; ++i)
            start.Step(20);
        ASSERT_EQ(Now() - started, 500);
        const CMkScoreSprite& score = sparkle->m_ScoreSprite;
        EXPECT_NEAR(AverageY(score.m_Quad), 20.0f + 41.25f, 1e-3f);
        EXPECT_NEAR(score.m_Quad[0].Y - score.m_Quad[3].Y, 2.0f * 11.0f + 1.0f, 1e-3f);
        EXPECT_NEAR(score.m_Quad[0].a, 114.75f, 1e-3f);
        // The ribbons spiral in flat, in the cycling colour.
        EXPECT_NEAR(sparkle->m_Ribbons[0][0].Y, 19.9f, 0.01f);
        EXPECT_EQ(sparkle->m_Ribbons[0][0].r, sparkle->m_Color.m_Color[0]);
        // The yellow score image shows on the screen.
        start.m_SubLevel->OnRender();
        const std::vector<uint32_t> pixels = start.RenderFrame();
        int yellow = 0;
        for (uint32_t pixel : pixels)
        {
            const int r = static_cast<int>((pixel >> 16) & 0xFF);
            const int g = static_cast<int>((pixel >> 8) & 0xFF);
            const int b = static_cast<int>(pixel & 0xFF);
            yellow += r > b + 60 && g > b + 60 && std::abs(r - g) < 30;
        }
        EXPECT_GT(yellow, 20);
        for (int i = 0; i < 27 && sparkle->IsActive(); ++i)
            start.Step(20);
        EXPECT_FALSE(sparkle->IsActive());
        EXPECT_GE(Now() - started, 1000);
        // A start at another point plays again.
        EXPECT_TRUE(sparkle->Start(100.0f, 20.0f, 128.0f, 7));
        EXPECT_FALSE(sparkle->m_ScoreSprite.IsShown());
    });
}

TEST_F(MkEffects, TheShadowLiesOnTheFloorBelowItsObjectAndLetsGoWhenItDies)
{
    RunInChild([] {
        // A step 24 high: a box world model.
        Start start("", std::string(c_Rooms) + "model Step 160 0 100 220 24 160  0 0 0  1\n",
                    [](gametest::CRecordingGame&) { WritePictures(); });
        ASSERT_TRUE(start.m_Ready);
        Look(start, 128.0f, 30.0f, 250.0f);
        auto* hero = new gametest::CRecordingGO("Hero#0", Vec3d{128.0f, 40.0f, 128.0f});
        start.m_SubLevel->AddGameObject(hero);
        auto* shadow = new CMkShadowEffect(CKovoGO::MakeUniqueName("MkActorShadow"));
        start.m_SubLevel->AddGameObject(shadow);
        EXPECT_FALSE(shadow->AttachTo(nullptr));
        EXPECT_TRUE(shadow->AttachTo(hero));
        EXPECT_FALSE(shadow->AttachTo(hero));
        EXPECT_TRUE(shadow->IsActive());
        start.Step(20);
        // 1.3 above the floor, 50 across, the corner offsets on top.
        EXPECT_NEAR(shadow->m_Quad[0].Y, 1.3f + 0.5f, 0.01f);
        EXPECT_NEAR(shadow->m_Quad[3].Y, 1.3f - 0.5f, 0.01f);
        EXPECT_NEAR((shadow->m_Quad[0].X + shadow->m_Quad[2].X) / 2.0f, 128.0f, 0.01f);
        EXPECT_NEAR(std::abs(shadow->m_Quad[1].X - shadow->m_Quad[0].X) +
                        std::abs(shadow->m_Quad[1].Z - shadow->m_Quad[0].Z),
                    51.0f, 0.05f);
        // It follows its object.
        hero->m_Position = Vec3d{300.0f, 50.0f, 64.0f};
        start.Step(20);
        EXPECT_NEAR((shadow->m_Quad[0].X + shadow->m_Quad[2].X) / 2.0f, 300.0f, 0.01f);
        EXPECT_NEAR(shadow->m_Quad[0].Y, 1.8f, 0.01f);
        // Onto the step, and off it again.
        hero->m_Position = Vec3d{190.0f, 60.0f, 130.0f};
        start.Step(20);
        EXPECT_NEAR(shadow->m_Quad[0].Y, 24.0f + 1.8f, 0.01f);
        hero->m_Position = Vec3d{128.0f, 40.0f, 200.0f};
        start.Step(20);
        EXPECT_NEAR(shadow->m_Quad[0].Y, 1.8f, 0.01f);
        // A dark square on the floor below the object.
        hero->m_Position = Vec3d{128.0f, 40.0f, 80.0f};
        start.Step(20);
        start.m_SubLevel->OnRender();
        const std::vector<uint32_t> withShadow = start.RenderFrame();
        shadow->SetActive(false);
        const std::vector<uint32_t> without = start.RenderFrame();
        int darker = 0;
        for (size_t i = 0; i < withShadow.size(); ++i)
            darker += Brightness(withShadow[i]) + 60 < Brightness(without[i]);
        EXPECT_GT(darker, 100);
        shadow->SetActive(true);
        // The object goes: the shadow lets go and switches off.
        hero->Destroy();
        start.Step(20);
        start.Step(20);
        EXPECT_FALSE(shadow->IsAttached());
        EXPECT_FALSE(shadow->IsActive());
    });
}

TEST_F(MkEffects, TheTargetMarkerPulsesOnItsTargetAndLetsGoOfIt)
{
    RunInChild([] {
        Start start("", c_Rooms, [](gametest::CRecordingGame&) {
            WritePictures();
            WriteFourBoneActor();
        });
        ASSERT_TRUE(start.m_Ready);
        Look(start, 128.0f, 40.0f, 230.0f);
        auto* post = new gametest::CRecordingGO("Switch#0", Vec3d{128.0f, 40.0f, 64.0f});
        start.m_SubLevel->AddGameObject(post);
        auto* marker = new CMkTargetEffect(CKovoGO::MakeUniqueName("targetcursor"));
        start.m_SubLevel->AddGameObject(marker);
        EXPECT_FALSE(marker->SetTarget(nullptr, false));
        EXPECT_FALSE(marker->Frame(Now(), 20));
        ASSERT_TRUE(marker->SetTarget(post, false));
        ASSERT_TRUE(marker->Frame(Now(), 20));
        // Not an actor: its position, 10 toward the camera.
        EXPECT_NEAR(marker->GetPosition().z, 74.0f, 1e-3f);
        EXPECT_NEAR(marker->GetPosition().y, 40.0f, 1e-3f);
        EXPECT_NEAR(marker->m_QuadSize, 25.5f, 1e-3f);
        // One second of growth reaches 50; the next frame turns it, and one
        // second on it is back at 25.
        for (int i = 0; i < 49; ++i)
            marker->Frame(Now(), 20);
        EXPECT_NEAR(marker->m_QuadSize, 50.0f, 1e-3f);
        marker->Frame(Now(), 20);
        EXPECT_NEAR(marker->m_QuadSize, 50.0f, 1e-3f);
        EXPECT_FALSE(marker->m_SizeGrowing);
        for (int i = 0; i < 50; ++i)
            marker->Frame(Now(), 20);
        EXPECT_NEAR(marker->m_QuadSize, 25.0f, 1e-3f);
        marker->Frame(Now(), 20);
        EXPECT_TRUE(marker->m_SizeGrowing);
        // The square faces the camera: its corners share the target's depth.
        for (const geUserPolyVertex& vertex : marker->m_Quad)
            EXPECT_NEAR(vertex.Z, 74.0f, 1e-2f);
        {
            CPolyRecorder polys;
            marker->Render();
            EXPECT_EQ(polys.m_Polys.size(), 1u);
        }
        // The same target keeps the pulse; a new one restarts it.
        marker->Frame(Now(), 200);
        marker->SetTarget(post, false);
        EXPECT_GT(marker->m_QuadSize, 25.0f);
        auto* enemy = new CKovoActor("Enemy#0", "four");
        enemy->SetPosition(Vec3d{128.0f, 0.0f, 128.0f});
        start.m_SubLevel->AddGameObject(enemy);
        start.Step(20);
        ASSERT_TRUE(marker->SetTarget(enemy, true));
        EXPECT_EQ(marker->m_QuadSize, 25.0f);
        EXPECT_EQ(marker->m_SpinAngle, 0.0f);
        marker->Frame(Now(), 20);
        // An actor is marked on its surface toward the camera (or its centre).
        EXPECT_GT(marker->GetPosition().z, enemy->GetBoundingBoxCenter().z);
        EXPECT_LT(marker->GetPosition().z, 230.0f);
        // Cleared, the target is let go at once.
        marker->ClearTarget();
        EXPECT_EQ(marker->GetTarget(), nullptr);
        EXPECT_FALSE(marker->Frame(Now(), 20));
        {
            CPolyRecorder polys;
            marker->Render();
            EXPECT_TRUE(polys.m_Polys.empty());
        }
        // A target that dies while marked is dropped by the next frame.
        ASSERT_TRUE(marker->SetTarget(post, false));
        post->Destroy();
        EXPECT_FALSE(marker->Frame(Now(), 20));
        start.Step(20);
        EXPECT_EQ(marker->GetTarget(), nullptr);
        CKovoActorSettings::DeleteAll();
    });
}

TEST_F(MkEffects, AParticleBouncesByTheMirrorRuleAndRestsAfterFiftyBounces)
{
    RunInChild([] {
        Start start("", c_Rooms, [](gametest::CRecordingGame&) { WritePictures(); });
        ASSERT_TRUE(start.m_Ready);
        auto* owner = new CMkEffectObject("Sparks#0");
        start.m_SubLevel->AddGameObject(owner);
        CMkParticle::CLaunch launch;
        launch.m_Position = Vec3d{128.0f, 20.0f, 128.0f};
        launch.m_Velocity = Vec3d{100.0f, -100.0f, 0.0f};
        launch.m_LifeSeconds = 300.0f;
        launch.m_AlphaStart = 100.0f;
        launch.m_AlphaEnd = 100.0f;
        launch.m_Collide = true;
        launch.m_FadeWhenResting = true;
        launch.m_Size = Vec3d{20.0f, 20.0f, 20.0f};
        CMkParticle particle("spark", owner);
        particle.Init(launch);
        particle.Start();
        particle.m_Position = launch.m_Position;
        int now = 1000;
        for (int i = 0; i < 100 && particle.m_BounceCount == 0; ++i)
            particle.Update(now += 20, 20);
        ASSERT_EQ(particle.m_BounceCount, 1);
        EXPECT_NEAR(particle.m_Velocity.x, 100.0f, 0.01f);
        EXPECT_NEAR(particle.m_Velocity.y, 100.0f, 0.01f);
        EXPECT_GT(particle.m_Position.y, 0.0f);

        // Between floor and ceiling, losing 5 % a bounce: more than 50
        // bounces and below speed 100, it rests and fades out in 2 s.
        launch.m_Position = Vec3d{128.0f, 60.0f, 128.0f};
        launch.m_Velocity = Vec3d{0.0f, -500.0f, 0.0f};
        particle.Init(launch);
        particle.m_Restitution = 0.95f;
        particle.Start();
        particle.m_Position = launch.m_Position;
        for (int i = 0; i < 20000 && particle.m_Moving; ++i)
            particle.Update(now += 20, 20);
        ASSERT_FALSE(particle.m_Moving);
        EXPECT_EQ(particle.m_BounceCount, 51);
        EXPECT_LT(Length(particle.m_Velocity), 100.0f);
        EXPECT_TRUE(particle.m_Fading);
        const int rested = now;
        particle.Update(now += 20, 20);
        EXPECT_EQ(particle.GetAlpha(), 255);
        while (particle.m_Active && now < rested + 5000)
            particle.Update(now += 20, 20);
        EXPECT_NEAR(now - rested, 2020, 20);
    });
}

TEST_F(MkEffects, AMissingOrBrokenPictureIsReportedOnceAndItsEffectDrawsNothing)
{
    RunInChild([] {
        Start start("", c_Rooms, [](gametest::CRecordingGame&) {
            WritePictures();
            std::filesystem::remove("Bitmaps/kaboom.bmp");
            std::ofstream("Bitmaps/strail.bmp") << "BM this is no picture";
        });
        ASSERT_TRUE(start.m_Ready);
        Look(start, 128.0f, 40.0f, 250.0f);
        auto* first = new CMkBlastEffect("Blast#1");
        auto* second = new CMkBlastEffect("Blast#2");
        auto* smoke = new CMkSmokeEffect("Smoke#1");
        auto* vanish = new CMkVanishEffect("Vanish#1");
        for (CKovoGO* effect : std::initializer_list<CKovoGO*>{first, second, smoke, vanish})
            start.m_SubLevel->AddGameObject(effect);
        int kaboom = 0;
        int strail = 0;
        for (const std::string& error : kovotest::g_Reports)
        {
            kaboom += error == "Effect picture kaboom.bmp cannot be read: its effect draws nothing";
            strail += error == "Effect picture strail.bmp cannot be read: its effect draws nothing";
        }
        EXPECT_EQ(kaboom, 1);
        EXPECT_EQ(strail, 1);
        EXPECT_TRUE(first->m_Bitmap.IsNull());
        EXPECT_TRUE(smoke->m_Bitmap.IsNull());
        // A pair without an alpha name keeps the picture without alpha map.
        const CNaloRCPointer<CKovoBitmap> plain = CMkEffectObject::LoadBitmapPair("crosshair.bmp", "");
        ASSERT_TRUE(plain.IsNotNull());
        EXPECT_TRUE(plain->GetAlphaBitmap().IsNull());
        // The score images are there: the smoke still shows its score.
        EXPECT_TRUE(smoke->m_ScoreSprite.m_ScoreBitmaps[1].IsNotNull());
        ASSERT_TRUE(first->Start(Vec3d{64.0f, 40.0f, 128.0f}, Vec3d{192.0f, 40.0f, 128.0f}, 1000, Vec3d{}));
        ASSERT_TRUE(vanish->Start(first, 1));
        CPolyRecorder polys;
        for (int i = 0; i < 20; ++i)
        {
            start.Step(20);
            start.m_SubLevel->OnRender();
        }
        first->RenderParticles();
        vanish->Render();
        EXPECT_TRUE(polys.m_Polys.empty());
    });
}
