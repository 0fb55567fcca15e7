// Sprite particles: gravity, the trail that follows the particle's alpha and
// sub-level, and the smoke puffs of hit actors.
#include "EffectsTestSupport.h"

#include "KovoEffectTexturedTrail.h"
#include "KovoExplosionA.h"
#include "KovoSpriteParticle.h"

using namespace effectstest;

namespace
{
// Fixture with nothing beyond the shared effects set-up.
class KovoSpriteParticle : public EffectsTest
{
};
} // namespace

TEST_F(KovoSpriteParticle, GravityPullsTheVerticalSpeedDownAndTheTrailFollowsAlphaAndSubLevel)
{
    Run([] {
        Start start;
        start.Look(256.0f, 60.0f, 400.0f);
        // Gravity 20 must bring the vertical speed to -64 after 100 ms. Gravity 0 and -3 must both
        // leave it at 0, and the x speed stays 10 in all three cases.
        for (const float gravity : {20.0f, 0.0f, -3.0f})
        {
            auto* particle = new CKovoSpriteParticle(CKovoGO::MakeUniqueName("particle"), nullptr);
            particle->SetPosition({256.0f, 100.0f, 200.0f});
            particle->SetVelocity({10.0f, 0.0f, 0.0f});
            particle->SetGravity(gravity);
            particle->SetLifeTime(5000);
            particle->SetActive(true);
            start.m_SubLevel->AddGameObject(particle);
            start.Run(100);
            EXPECT_NEAR(particle->GetVelocity().y, gravity > 0.0f ? -64.0f : 0.0f, 1e-3f) << gravity;
            EXPECT_EQ(particle->GetVelocity().x, 10.0f);
            particle->Destroy();
        }
        start.Run(10);

        // The smoke bitmap name is passed by address, and the puff is expected not to be findable
        // by name.
        auto* particle = new CKovoSpriteParticle("puff", &CKovoExplosionA::GetSmokeBitmapFileName());
        EXPECT_FALSE(particle->IsFindableByName());
        particle->EnableTexturedTrail(false); // none yet: nothing
        particle->EnableTexturedTrail(true);
        CKovoEffectTexturedTrail* trail = particle->GetTexturedTrail();
        ASSERT_NE(trail, nullptr);
        EXPECT_EQ(trail->GetName(), "SpriteParticleTexturedTrail");
        // A new trail fades over 300 ms, adds segments at least 32 units long and every 100 ms.
        EXPECT_EQ(trail->m_FadeOutTime, 300);
        EXPECT_EQ(trail->m_MinSegmentLength, 32.0f);
        EXPECT_EQ(trail->m_SegmentTime, 100);
        // A second enable must keep the first trail rather than make another.
        particle->EnableTexturedTrail(true);
        EXPECT_EQ(particle->GetTexturedTrail(), trail) << "the first trail stays";
        // The trail joins no sub-level until the particle is added to one.
        EXPECT_TRUE(trail->GetSubLevel().IsNull());

        particle->SetPosition({200.0f, 60.0f, 200.0f});
        particle->SetVelocity({100.0f, 0.0f, 0.0f});
        particle->SetLifeTime(1000);
        // Alpha runs from 100 at the start to 20 at the end of the 1000 ms life.
        particle->SetAlphaRange(100.0f, 20.0f);
        particle->SetActive(true);
        start.m_SubLevel->AddGameObject(particle);
        EXPECT_EQ(trail->GetSubLevel().Get(), start.m_SubLevel.Get());
        // Ten 50 ms runs at 100 units a second move the particle 50 units, enough for more than
        // two segments.
        for (int i = 0; i < 10; ++i)
            start.Run(50);
        EXPECT_GT(trail->GetSegmentCount(), 2);
        EXPECT_NEAR(trail->GetLastSegment().Position.x, particle->GetPosition().x, 1e-3f);
        // The trail's alpha copies the particle vertex's alpha, which has fallen from 100 by now.
        EXPECT_FLOAT_EQ(trail->m_Alpha, particle->m_Vertex.a);
        EXPECT_LT(trail->m_Alpha, 200.0f) << "fading with the particle";
        start.Render();
        EXPECT_FALSE(g_Polys.empty());

        // Leaving the sub-level detaches the trail, so the particle may delete it.
        start.m_SubLevel->RemoveGameObject(particle);
        EXPECT_TRUE(trail->GetSubLevel().IsNull());
        // The particle is not in the sub-level any more, so the test deletes it itself.
        delete particle;
    });
}

TEST_F(KovoSpriteParticle, SmokePuffsDriftSlowlyToTheSideOfTheirDirectionForTheirScaledLife)
{
    Run([] {
        Start start;
        const Vec3d down = {0.0f, -1.0f, 0.0f};
        for (int i = 0; i < 50; ++i)
        {
            // Fifty puffs, alternating between the down direction and no direction.
            const Vec3d* direction = i % 2 == 0 ? &down : nullptr;
            CKovoSpriteParticle* puff =
                CKovoSpriteParticle::CreateSmokeParticle({256.0f, 60.0f, 200.0f}, start.m_SubLevel, direction, 0.1f, 0.3f);
            ASSERT_NE(puff, nullptr);
            EXPECT_EQ(puff->GetName().rfind("SmokeParticle#", 0), 0u);
            EXPECT_TRUE(puff->IsActive());
            EXPECT_TRUE(puff->TestSubLevel());
            EXPECT_EQ(puff->GetBitmapFileName(), &CKovoExplosionA::GetSmokeBitmapFileName());
            EXPECT_EQ(puff->GetGravity(), 0.0f);
            const Vec3d velocity = puff->GetVelocity();
            const float speed = Vec3d_Length(&velocity);
            // Speed lies from 5 up to below 10 units a second, and gravity is 0, so the puffs
            // drift.
            EXPECT_GE(speed, 5.0f - 1e-4f);
            EXPECT_LT(speed, 10.0f);
            if (direction != nullptr)
            {
                // A positive dot product means the puff moves with the given direction; without
                // one it must rise.
                EXPECT_GT(Vec3d_DotProduct(&velocity, direction), 0.0f) << "never against the direction";
            }
            else
            {
                EXPECT_GT(velocity.y, 0.0f) << "upward without one";
            }
            // The life lies between 450 and 600 ms.
            EXPECT_GE(puff->GetLifeTime().GetLifeTime(), 450);
            EXPECT_LE(puff->GetLifeTime().GetLifeTime(), 600);
            // With 0.1 the scale lies between 0.8 × 0.1 × 4 = 0.32 and 1.2 × 0.1 × 4 = 0.48.
            EXPECT_GE(puff->m_Scale, 0.8f * 0.1f * 4.0f - 1e-5f);
            EXPECT_LT(puff->m_Scale, 1.2f * 0.1f * 4.0f);
            EXPECT_EQ(puff->GetSizeAtStart(), 40.0f);
            EXPECT_EQ(puff->GetSizeAtEnd(), 100.0f);
            EXPECT_EQ(puff->GetAlphaAtStart(), 100.0f);
            EXPECT_EQ(puff->GetAlphaAtEnd(), 20.0f);
        }
        // An empty sub-level pointer trips the "m_Pointer" assertion here too.
        EXPECT_ASSERTION(CKovoSpriteParticle::CreateSmokeParticle({0, 0, 0}, CNaloRCPointer<CKovoSubLevel>(), nullptr,
                                                                  1.0f, 1.0f),
                         "m_Pointer");
        // Their life runs out and the sub-level deletes them.
        start.Run(0);
        // Sixteen 50 ms runs plus 10 ms make 810 ms, past the longest life of 600 ms.
        for (int t = 0; t < 800; t += 50)
            start.Run(50);
        start.Run(10);
        int left = 0;
        for (CKovoGOListIterator it = start.m_SubLevel->GetGameObjectList(); it.IsValid(); it.Next())
            if (dynamic_cast<CKovoSpriteParticle*>(it.Get()) != nullptr)
                ++left;
        EXPECT_EQ(left, 0);
    });
}
