// The cells that throw particles, in a generated level on SoftDrv: rubble
// with its count, direction and ranges; the spark generator path's
// direction changes, sparks and gravity; and an explosion-like recipe of a
// flash, a blast, rubble and spark paths that lights the room for the
// flash's life, hurts the player and fills the sub-level.
#include "LightsTestSupport.h"

#include "KovoCreateLightCell.h"
#include "KovoDamageCell.h"
#include "KovoRubbleCell.h"
#include "KovoSparkGeneratorGeneratorCell.h"
#include "KovoSparkGeneratorPath.h"

#include "KovoAnimation.h"
#include "KovoEffectTexturedTrail.h"
#include "KovoSpark.h"
#include "KovoSpriteParticle.h"

#include "KovoBitmapFileName.h"
#include "KovoCamera.h"

#include "Engine/Xform.h"

#include <filesystem>
#include <set>

using namespace lightstest;

namespace
{
class KovoParticleCells : public EngineCase
{
};

const CKovoBitmapFileName& RubbleBitmap()
{
    static const CKovoBitmapFileName name("rubble.bmp");
    return name;
}
} // namespace

TEST_F(KovoParticleCells, RubbleFliesIntoItsDirectionWithinItsRanges)
{
    RunInChild([] {
        enginetest::WriteBitmap(std::filesystem::current_path(), "rubble.bmp", 16, 16, 0x808080);
        effectstest::Start start("", c_DimRooms);
        ASSERT_TRUE(start.m_Ready);
        CBlast* blast = AddBlast(start, Vec3d{128.0f, 64.0f, 128.0f});
        CKovoRubbleCell rubble(0, blast->GetName(), Vec3d{100.0f, 50.0f, 100.0f}, RubbleBitmap(),
                               Vec3d{0.0f, 1.0f, 0.0f});
        ASSERT_TRUE(rubble.GetBitmap().IsNotNull());

        // The counts work in both orders.
        rubble.m_CountMin = 3;
        rubble.m_CountMax = 1;
        std::set<int> counts;
        for (int i = 0; i < 200; ++i)
            counts.insert(rubble.DrawCount());
        EXPECT_EQ(counts, (std::set<int>{1, 2, 3}));
        rubble.m_CountMin = rubble.m_CountMax = 0;
        rubble.DoOnFrameCall(0, 0, true, blast);
        EXPECT_TRUE(Live<CKovoSpriteParticle>(start).empty());

        rubble.m_CountMin = rubble.m_CountMax = 40;
        rubble.m_OffsetMin = Vec3d{-8.0f, 0.0f, -4.0f};
        rubble.m_OffsetMax = Vec3d{8.0f, 2.0f, 4.0f};
        rubble.m_Gravity = 3.0f;
        rubble.m_SizeAtStart = 50.0f;
        rubble.m_AlphaAtEnd = 10.0f;
        rubble.DoOnFrameCall(0, 0, false, blast);
        const std::vector<CKovoSpriteParticle*> particles = Live<CKovoSpriteParticle>(start);
        ASSERT_EQ(particles.size(), 40u);
        for (CKovoSpriteParticle* particle : particles)
        {
            const Vec3d velocity = particle->GetVelocity();
            const float speed = Vec3d_Length(&velocity);
            EXPECT_GT(velocity.y, 0.0f);
            EXPECT_GE(speed, 100.0f - 1e-3f);
            EXPECT_LT(speed, 150.0f);
            const Vec3d position = particle->GetPosition();
            EXPECT_GE(position.x, 92.0f);
            EXPECT_LT(position.x, 108.0f);
            EXPECT_GE(position.y, 50.0f);
            EXPECT_LT(position.y, 52.0f);
            EXPECT_GE(particle->GetLifeTime().GetLifeTime(), 1000);
            EXPECT_LT(particle->GetLifeTime().GetLifeTime(), 1500);
            EXPECT_GE(particle->m_Scale, 0.01f);
            EXPECT_LT(particle->m_Scale, 0.02f);
            EXPECT_EQ(particle->GetGravity(), 3.0f);
            EXPECT_EQ(particle->GetSizeAtStart(), 50.0f);
            EXPECT_EQ(particle->GetAlphaAtEnd(), 10.0f);
            EXPECT_EQ(particle->GetBitmap().Get(), rubble.GetBitmap().Get());
            EXPECT_TRUE(particle->IsActive());
        }
        EXPECT_TRUE(start.m_SubLevel->GetBitmapHasBeenAdded(rubble.GetBitmap()));
        start.Run(5, 20);
    });
}

TEST_F(KovoParticleCells, APathChangesDirectionAtOnceThrowsTenToTwentySparksAndFallsUnderItsGravity)
{
    RunInChild([] {
        effectstest::Start start("", c_DimRooms);
        ASSERT_TRUE(start.m_Ready);
        const Vec3d from{128.0f, 40.0f, 128.0f};
        auto* path = new CKovoSparkGeneratorPath("GeneratorCell#0", from.x, from.y, from.z);
        EXPECT_FALSE(path->IsFindableByName());
        EXPECT_GE(path->m_Scale, 0.25f);
        EXPECT_LT(path->m_Scale, 0.55f);
        EXPECT_EQ(path->GetLifeTime().GetLifeTime(), 1000);
        EXPECT_GE(path->GetSizeAtStart(), 80.0f);
        EXPECT_GE(path->GetAlphaAtEnd(), 40.0f);
        ASSERT_TRUE(path->GetSparkPicture().IsNotNull());
        EXPECT_EQ(path->GetBitmap().Get(), path->GetSparkPicture().Get());
        ASSERT_NE(path->GetTexturedTrail(), nullptr);
        EXPECT_EQ(path->GetTexturedTrail()->m_Color[2], 200.0f);
        EXPECT_EQ(path->GetTexturedTrail()->m_MinSegmentLength, 16.0f);
        EXPECT_EQ(path->GetTexturedTrail()->m_FadeOutTime, 300);
        path->m_BaseVelocity = Vec3d{0.0f, 200.0f, 0.0f};
        path->m_IntervalMin = 0.1f;
        path->m_IntervalMax = 0.13f;
        path->SetActive(true);
        start.m_SubLevel->AddGameObject(path);

        // The first frame changes direction at once, without moving the path.
        start.Run(1, 16);
        EXPECT_EQ(path->GetChangeCount(), 1);
        EXPECT_EQ(path->GetPosition().y, from.y);
        const size_t first = Live<CKovoSpark>(start).size();
        EXPECT_GE(first, 10u);
        EXPECT_LE(first, 20u);
        for (CKovoSpark* spark : Live<CKovoSpark>(start))
        {
            EXPECT_GE(spark->GetLifeTime().GetLifeTime(), 300);
            EXPECT_LT(spark->GetLifeTime().GetLifeTime(), 500);
            EXPECT_EQ(spark->GetGravity(), 1.5f);
        }
        // The new direction lies on the side of the base velocity, and the
        // path flies with it from the next frame on.
        EXPECT_GE(Vec3d_DotProduct(&path->m_CurrentVelocity, &path->m_BaseVelocity), 0.0f);
        EXPECT_NEAR(Vec3d_Length(&path->m_CurrentVelocity), Vec3d_Length(&path->m_BaseVelocity), 1e-3f);
        EXPECT_EQ(path->GetVelocity().y, path->m_CurrentVelocity.y);
        // A 16 ms frame takes 9.8 · 0.032 · 16 off the base velocity.
        const float baseBefore = path->m_BaseVelocity.y;
        start.Run(1, 16);
        EXPECT_NE(path->GetPosition().y, from.y);
        EXPECT_NEAR(path->m_BaseVelocity.y, baseBefore - 9.8f * 0.032f * 16.0f, 1e-3f);

        // Every 100 to 130 ms a change; once the base velocity points down,
        // every new direction points down too.
        path->m_BaseVelocity = Vec3d{0.0f, -100.0f, 0.0f};
        const int before = path->GetChangeCount();
        for (int i = 0; i < 40; ++i)
        {
            start.Run(1, 16);
            if (path->GetChangeCount() > before)
            {
                EXPECT_LE(path->m_CurrentVelocity.y, 0.0f);
            }
        }
        EXPECT_GE(path->GetChangeCount() - before, 3);
        EXPECT_LE(path->GetChangeCount() - before, 6);

        // An unknown type is reported and the path goes on.
        path->m_Type = 2;
        start.Run(10, 16);
        EXPECT_TRUE(start.HasError("Unknown type 2"));
        // After its life of 1000 ms the path is gone.
        start.Run(40, 20);
        EXPECT_TRUE(Live<CKovoSparkGeneratorPath>(start).empty());
    });
}

TEST_F(KovoParticleCells, ARecipeOfFlashBlastRubbleAndSparkPathsLightsTheRoomAndHurtsThePlayer)
{
    RunInChild([] {
        enginetest::WriteBitmap(std::filesystem::current_path(), "rubble.bmp", 16, 16, 0x808080);
        effectstest::Start start("", c_DimRooms);
        ASSERT_TRUE(start.m_Ready);
        start.Look(128.0f, 64.0f, 240.0f, 0.0f);
        start.Run(1, 20);
        const uint32_t dark = Middle(start, start.RenderFrame());

        const Vec3d centre{128.0f, 64.0f, 40.0f};
        CBlast* blast = AddBlast(start, centre);
        auto* flash = new CKovoCreateLightCell(0, blast->GetName());
        flash->SetColor(geRGBA{255.0f, 200.0f, 120.0f, 255.0f});
        flash->SetRadius(160.0f);
        flash->SetLightLifeTime(500);
        blast->m_Animation.AddCell(flash);
        auto* damage = new CKovoDamageCell(0, blast->GetName(), 50.0f);
        damage->SetRadius(100);
        damage->SetTiming(0, 400);
        blast->m_Animation.AddCell(damage);
        auto* rubble = new CKovoRubbleCell(0, blast->GetName(), centre, RubbleBitmap(), Vec3d{0.0f, 1.0f, 0.0f});
        rubble->m_CountMin = 2;
        rubble->m_CountMax = 4;
        rubble->SetTiming(400, 1000);
        blast->m_Animation.AddCell(rubble);
        auto* thrower = new CKovoSparkGeneratorGeneratorCell(0, blast->GetName(), Vec3d{15.0f, 175.0f, -20.0f});
        thrower->SetTiming(300, 699);
        blast->m_Animation.AddCell(thrower);
        gametest::CRecordingGO* player = start.AddPlayer(Vec3d{128.0f, 0.0f, 65.0f});
        Xform eye;
        Xform_SetIdentity(&eye);
        Xform_SetTranslation(&eye, centre.x, centre.y, centre.z + 25.0f);
        CKovoEngine::Instance().GetPlayerCamera()->SetTransform(eye);

        // The first frame: the flash, the first rubble and the first path.
        start.Run(1, 20);
        ASSERT_EQ(Live<CKovoLight>(start).size(), 1u);
        EXPECT_GT(effectstest::Brightness(Middle(start, start.RenderFrame())), effectstest::Brightness(dark) + 60);
        const size_t firstRubble = Live<CKovoSpriteParticle>(start, true).size();
        EXPECT_GE(firstRubble, 2u);
        EXPECT_LE(firstRubble, 4u);
        std::vector<CKovoSparkGeneratorPath*> paths = Live<CKovoSparkGeneratorPath>(start);
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_EQ(paths[0]->GetName().rfind("GeneratorCell#", 0), 0u);
        EXPECT_EQ(paths[0]->m_BaseVelocity.y, 175.0f);
        EXPECT_EQ(paths[0]->m_IntervalMax, 0.13f);

        // 25 units from the centre, a 20 ms frame: 0.75.
        start.Run(1, 20);
        ASSERT_EQ(player->m_Damage.size(), 1u);
        EXPECT_FLOAT_EQ(player->m_Damage[0], 0.75f);

        // Within 0.7 s: three paths, rubble twice, sparks from the paths.
        start.Run(33, 20);
        EXPECT_EQ(Live<CKovoSparkGeneratorPath>(start).size(), 3u);
        EXPECT_GT(Live<CKovoSpriteParticle>(start, true).size(), firstRubble);
        EXPECT_FALSE(Live<CKovoSpark>(start).empty());
        EXPECT_EQ(player->m_Damage.size(), 20u);

        // Once the flash's life has run out its light is gone; later the
        // paths and the rubble too, and the room is dark again.
        start.Run(10, 20);
        EXPECT_TRUE(Live<CKovoLight>(start).empty());
        EXPECT_EQ(CKovoLight::GetLightCount(), 0);
        start.Run(120, 20);
        EXPECT_TRUE(Live<CKovoSparkGeneratorPath>(start).empty());
        EXPECT_TRUE(Live<CKovoSpriteParticle>(start).empty());
        EXPECT_EQ(Middle(start, start.RenderFrame()), dark);
    });
}
