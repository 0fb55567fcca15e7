// Moving 3D sprites in a level of two rooms joined by a corridor: the size
// and alpha curves, flight and its per-frame tests against the world and the
// player's box, the predicted flight that ends at a wall, and the puff of
// the grenade trail.
#include "Kovo3DSpriteX.h"

#include "KovoSubLevel.h"
#include "KovoWorldMechanismsLink.h"

#include "GameTestSupport.h"
#include "TestLevel.h"

#include "Runtime/PlatformRandom.h"

#include <gtest/gtest.h>

using namespace gametest;

namespace
{
struct SparkCall
{
    Vec3d Position;
    Vec3d Normal;
    CKovoSubLevel* SubLevel;
};
std::vector<SparkCall> g_Sparks;

void RecordSpark(const Vec3d& a_Position, CNaloRCPointer<CKovoSubLevel> a_SubLevel, const Vec3d* a_Normal)
{
    g_Sparks.push_back(SparkCall{a_Position, a_Normal != nullptr ? *a_Normal : Vec3d{0, 0, 0}, a_SubLevel.Get()});
}

// Exposes the hooks a subclass would override.
class CProbeSprite : public CKovo3DSpriteX
{
public:
    explicit CProbeSprite(const std::string& a_Name) : CKovo3DSpriteX(a_Name, nullptr) {}
};

class Kovo3DSpriteX : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        geWorld* world = LoadTestLevel(c_TestLevelDoorBetween);
        ASSERT_NE(world, nullptr);
        m_SubLevel = MakeSubLevel();
        m_SubLevel->SetEngineWorld(world);
        CKovoWorldMechanismsLink::Install(&m_Mechanisms);
        SetKovoRandomSparkHook(RecordSpark);
        g_Sparks.clear();
    }
    void TearDown() override
    {
        SetKovoRandomSparkHook(nullptr);
        CKovoWorldMechanismsLink::Install(nullptr);
        m_SubLevel->Exit();
        m_SubLevel.Release();
        GameTest::TearDown();
    }
    // An active sprite in the sub-level at a point, flying with a velocity.
    CProbeSprite* Add(const Vec3d& a_At, const Vec3d& a_Velocity, int a_LifeTime = KOVOTIME_NONE)
    {
        auto* sprite = new CProbeSprite(CKovoGO::MakeUniqueName("probe"));
        sprite->SetPosition(a_At);
        sprite->SetVelocity(a_Velocity);
        sprite->SetLifeTime(a_LifeTime);
        sprite->SetActive(true);
        m_SubLevel->AddGameObject(sprite);
        return sprite;
    }
    // 20 ms frames from a_From up to a_To, while the sprite is not destroyed.
    static int32_t Fly(CKovo3DSpriteX* a_Sprite, int32_t a_From, int32_t a_To)
    {
        int32_t now = a_From;
        for (; now <= a_To && !a_Sprite->IsDestroyed(); now += 20)
            a_Sprite->OnFrameCall(now, 20);
        return now - 20;
    }

    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
    CBoxPlayerMechanisms m_Mechanisms;
};
} // namespace

TEST_F(Kovo3DSpriteX, SizeAndAlphaFollowTheLifeTimeFromWhatTheSpriteHadFirst)
{
    CProbeSprite* sprite = Add(Vec3d{128, 64, 128}, Vec3d{0, 0, 0}, 1000);
    sprite->m_Scale = 0.4f;
    sprite->m_Vertex.a = 200.0f;
    sprite->SetSizeRange(80.0f, 130.0f);
    sprite->SetAlphaRange(100.0f, 0.0f);
    sprite->OnFrameCall(0, 20);
    EXPECT_FLOAT_EQ(sprite->m_Scale, 0.32f);
    EXPECT_FLOAT_EQ(sprite->m_Vertex.a, 200.0f);
    sprite->OnFrameCall(500, 20);
    EXPECT_FLOAT_EQ(sprite->m_Scale, 0.42f);
    EXPECT_FLOAT_EQ(sprite->m_Vertex.a, 100.0f);
    sprite->OnFrameCall(1000, 20);
    EXPECT_FLOAT_EQ(sprite->m_Scale, 0.52f);
    EXPECT_FLOAT_EQ(sprite->m_Vertex.a, 0.0f);
    // Zero velocity: it stays where it is.
    EXPECT_EQ(sprite->GetPosition().z, 128.0f);

    // All at 100: the first size stays; rendering before the first frame
    // already takes the sprite's values.
    CProbeSprite* steady = Add(Vec3d{100, 64, 100}, Vec3d{0, 0, 0}, 1000);
    steady->m_Scale = 3.0f;
    steady->OnRender();
    steady->m_Scale = 7.0f; // changed behind the curves' back: forgotten at the next step
    steady->OnFrameCall(0, 20);
    EXPECT_FLOAT_EQ(steady->m_Scale, 3.0f);
}

TEST_F(Kovo3DSpriteX, ItFliesWithItsVelocityAndWithoutTestsPassesThroughWalls)
{
    CProbeSprite* sprite = Add(Vec3d{128, 64, 128}, Vec3d{0, 0, -1000});
    Fly(sprite, 0, 400);
    EXPECT_FALSE(sprite->IsDestroyed());
    EXPECT_NEAR(sprite->GetPosition().z, 128.0f - 21 * 20.0f, 0.01f);
    EXPECT_TRUE(g_Sparks.empty());

    sprite->SetFreezeVelocity(true);
    EXPECT_EQ(FailedCheck([&] { sprite->SetVelocity(Vec3d{1, 0, 0}); }), "! m_FreezeVelocity");
    EXPECT_EQ(FailedCheck([&] { sprite->OnFrameCall(500, KOVOTIME_NONE); }), "a_Time != KOVOTIME_NONE");
}

TEST_F(Kovo3DSpriteX, TestingTheWorldItStopsAtTheWallAndThrowsFourSparks)
{
    // The wall of the first room lies at z = 0.
    CProbeSprite* sprite = Add(Vec3d{128, 64, 128}, Vec3d{0, 0, -1000});
    sprite->SetCollideWithWorld(true);
    Fly(sprite, 0, 1000);
    ASSERT_TRUE(sprite->IsDestroyed());
    EXPECT_NEAR(sprite->GetPosition().z, 0.0f, 0.01f);
    EXPECT_EQ(sprite->GetPosition().x, 128.0f);
    ASSERT_EQ(g_Sparks.size(), 4u);
    for (const SparkCall& spark : g_Sparks)
    {
        EXPECT_NEAR(spark.Position.z, 0.0f, 0.01f);
        EXPECT_FLOAT_EQ(spark.Normal.z, 1.0f);
        EXPECT_EQ(spark.SubLevel, m_SubLevel.Get());
    }

    // With a frozen velocity the world test is skipped.
    g_Sparks.clear();
    CProbeSprite* frozen = Add(Vec3d{128, 64, 128}, Vec3d{0, 0, -1000});
    frozen->SetCollideWithWorld(true);
    frozen->SetFreezeVelocity(true);
    Fly(frozen, 0, 1000);
    EXPECT_FALSE(frozen->IsDestroyed());
    EXPECT_LT(frozen->GetPosition().z, -500.0f);
    EXPECT_TRUE(g_Sparks.empty());
}

TEST_F(Kovo3DSpriteX, MeetingThePlayersBoxItDamagesThePlayerOnce)
{
    auto* player = new CRecordingGO("player#0", Vec3d{128, 0, 20});
    m_SubLevel->AddGameObject(player);
    m_SubLevel->SetPlayer(player);
    CProbeSprite* sprite = Add(Vec3d{128, 32, 200}, Vec3d{0, 0, -1000});
    sprite->SetCollideWithPlayer(true);
    sprite->SetCollideWithWorld(true);
    sprite->SetPlayerDamage(12.5f);
    Fly(sprite, 0, 1000);
    ASSERT_TRUE(sprite->IsDestroyed());
    // The box's face is 16 in front of the player's position (the engine
    // stops sweeps against boxes up to a unit short).
    EXPECT_GE(sprite->GetPosition().z, 36.0f);
    EXPECT_LE(sprite->GetPosition().z, 37.01f);
    ASSERT_EQ(player->m_Damage.size(), 1u);
    EXPECT_FLOAT_EQ(player->m_Damage[0], 12.5f);
    EXPECT_EQ(player->m_DamagedBy[0], sprite);
    EXPECT_TRUE(g_Sparks.empty());

    // No damage set: the sprite just goes.
    CProbeSprite* harmless = Add(Vec3d{128, 32, 200}, Vec3d{0, 0, -1000});
    harmless->SetCollideWithPlayer(true);
    Fly(harmless, 2000, 3000);
    EXPECT_TRUE(harmless->IsDestroyed());
    EXPECT_EQ(player->m_Damage.size(), 1u);
    m_SubLevel->SetPlayer(nullptr);
}

TEST_F(Kovo3DSpriteX, APredictedFlightEndsInFrontOfTheWallItWillHit)
{
    // 100 units from the wall at 50 units a second: 2000 ms of flight.
    CProbeSprite* sprite = Add(Vec3d{128, 64, 100}, Vec3d{0, 0, -50});
    sprite->SetPredictImpact(true);
    sprite->OnFrameCall(1000, 20);
    EXPECT_EQ(sprite->GetFlightTime().GetLifeTime(), 2000);
    EXPECT_NEAR(sprite->GetImpactPoint().z, 0.64f, 0.001f);
    EXPECT_FLOAT_EQ(sprite->GetImpactNormal().z, 1.0f);
    for (int32_t now = 1020; now <= 3000; now += 20)
        sprite->OnFrameCall(now, 20);
    EXPECT_FALSE(sprite->IsDestroyed());
    sprite->OnFrameCall(3020, 20);
    ASSERT_TRUE(sprite->IsDestroyed());
    EXPECT_NEAR(sprite->GetPosition().z, 0.64f, 0.001f);
    EXPECT_EQ(g_Sparks.size(), 4u);

    // Standing still: no flight time, and it lives on.
    CProbeSprite* still = Add(Vec3d{128, 64, 100}, Vec3d{0, 0, 0});
    still->SetPredictImpact(true);
    Fly(still, 0, 5000);
    EXPECT_EQ(still->GetFlightTime().GetLifeTime(), KOVOTIME_NONE);
    EXPECT_FALSE(still->IsDestroyed());
}

TEST_F(Kovo3DSpriteX, AGrenadeTrailPuffDrawsSixRandomValuesInOrder)
{
    PlatformSRand(1);
    int r[6];
    for (int& value : r)
        value = PlatformRand() % 10000;
    PlatformSRand(1);
    std::unique_ptr<CKovo3DSpriteX> puff(CreateGrenadeTrail(Vec3d{1, 2, 3}));
    EXPECT_EQ(puff->GetName().rfind("grenadetrail#", 0), 0u);
    EXPECT_EQ(puff->GetBitmapFileName()->GetName(), "Smoke_Green.bmp");
    EXPECT_EQ(puff->GetPosition().y, 2.0f);
    EXPECT_TRUE(puff->IsActive());
    EXPECT_FLOAT_EQ(puff->m_Scale, 0.4f);
    EXPECT_EQ(puff->GetLifeTime().GetLifeTime(), static_cast<int>((r[0] * 0.00002f + 0.8f) * 1000.0f));
    EXPECT_NEAR(puff->GetVelocity().y, 40.0f + r[1] * 0.002f, 1e-3f);
    EXPECT_NEAR(puff->GetSizeAtStart(), 80.0f + r[2] * 0.004f, 1e-3f);
    EXPECT_NEAR(puff->GetSizeAtEnd(), 130.0f + r[3] * 0.004f, 1e-3f);
    EXPECT_NEAR(puff->GetAlphaAtStart(), 70.0f + r[4] * 0.002f, 1e-3f);
    EXPECT_NEAR(puff->GetAlphaAtEnd(), r[5] * 0.002f, 1e-3f);
}
