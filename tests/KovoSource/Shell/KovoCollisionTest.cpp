// Boxes and collision queries in a level of two rooms joined by a corridor
// that the door model "Gate" shuts (x 312..328): rays and box sweeps against
// walls and the door, the player's box, actors found, ignored and refused.
#include "IKovoCollisionActor.h"
#include "KovoBoundingBox.h"
#include "KovoCollision.h"
#include "KovoSubLevel.h"
#include "KovoWorldMechanismsLink.h"

#include "GameTestSupport.h"
#include "TestLevel.h"

#include "Actor.h"
#include "ActorDef.h"
#include "Body.h"
#include "World/Trace.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <memory>

using namespace gametest;

namespace
{
Xform At(float a_X, float a_Y, float a_Z)
{
    Xform x;
    Xform_SetIdentity(&x);
    Xform_SetTranslation(&x, a_X, a_Y, a_Z);
    return x;
}

// A game object with an engine actor standing at a point, 32 wide and 64 high.
class CTestActor : public CRecordingGO, public IKovoCollisionActor
{
public:
    CTestActor(const std::string& a_Name, geActorDef* a_Def, geWorld* a_World, const Vec3d& a_At, uint32_t a_Flags)
        : CRecordingGO(a_Name, a_At), m_Flags(a_Flags), m_World(a_World)
    {
        m_Actor = geActor_Create(a_Def);
        const ExtentBox box = {{-16, 0, -16}, {16, 64, 16}};
        geActor_SetExtBox(m_Actor, &box, nullptr);
        const Xform standing = At(a_At.x, a_At.y, a_At.z);
        geActor_ClearPose(m_Actor, &standing);
        geActor_SetUserData(m_Actor, static_cast<CKovoGO*>(this));
        // The engine always lets it collide; the object may say otherwise.
        geWorld_AddActor(a_World, m_Actor, GE_ACTOR_COLLIDE, 1);
    }
    ~CTestActor() override
    {
        geWorld_RemoveActor(m_World, m_Actor);
        geActor_Destroy(&m_Actor);
    }
    uint32_t GetActorFlags() const override { return m_Flags; }
    geActor* GetEngineActor() const override { return m_Actor; }

    uint32_t m_Flags;
    geWorld* m_World;
    geActor* m_Actor = nullptr;
};

class KovoCollision : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        geWorld* world = LoadTestLevel(c_TestLevelDoorBetween);
        ASSERT_NE(world, nullptr);
        m_SubLevel = MakeSubLevel();
        m_SubLevel->SetEngineWorld(world);
        m_Door = geWorld_GetModel(world, 1);
        ASSERT_NE(m_Door, nullptr);
        geBody* body = geBody_Create();
        const Xform identity = At(0, 0, 0);
        int bone = -1;
        geBody_AddBone(body, -1, "Root", &identity, &bone);
        m_Def = geActorDef_Create();
        geActorDef_SetBody(m_Def, body);
        Trace_SetActorBoxFunction(geActor_GetExtBox);
        CKovoWorldMechanismsLink::Install(&m_Mechanisms);
    }
    void TearDown() override
    {
        m_Actors.clear();
        if (m_SubLevel.IsNotNull())
            m_SubLevel->Exit();
        m_SubLevel.Release();
        if (m_Def != nullptr)
            geActorDef_Destroy(&m_Def);
        Trace_SetActorBoxFunction(nullptr);
        CKovoWorldMechanismsLink::Install(nullptr);
        GameTest::TearDown();
    }
    CTestActor* AddActor(const Vec3d& a_At, uint32_t a_Flags = GE_ACTOR_COLLIDE)
    {
        m_Actors.push_back(std::make_unique<CTestActor>("Actor" + std::to_string(m_Actors.size()), m_Def,
                                                        m_SubLevel->GetEngineWorld(), a_At, a_Flags));
        return m_Actors.back().get();
    }

    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
    World_Model* m_Door = nullptr;
    geActorDef* m_Def = nullptr;
    CBoxPlayerMechanisms m_Mechanisms;
    std::vector<std::unique_ptr<CTestActor>> m_Actors;
};

CKovoModel* const c_GateModel = reinterpret_cast<CKovoModel*>(0x1000);
} // namespace

TEST_F(KovoCollision, RaysAndBoxesStopAtWallsAndAtTheDoorUnlessItIsIgnored)
{
    CKovoCollision query(m_SubLevel);
    query.m_ImpactOffset = 4.0f;
    ASSERT_TRUE(query.Check(Vec3d{128, 64, 128}, Vec3d{128, 64, -100}));
    EXPECT_NEAR(query.m_ImpactPoint.z, 0.0f, 0.01f);
    EXPECT_NEAR(query.m_OffsetImpactPoint.z, 4.0f, 0.01f);
    EXPECT_NEAR(query.m_Fraction, 128.0f / 228.0f, 0.001f);
    EXPECT_EQ(query.GetHitActor(), nullptr);
    EXPECT_EQ(query.GetHitModel(), nullptr);

    // A box stops with its face at the wall; a box missing a corner is a ray.
    query.m_BoxMin = Vec3d{-8, -8, -8};
    query.m_BoxMax = Vec3d{8, 8, 8};
    ASSERT_TRUE(query.Check(Vec3d{128, 64, 128}, Vec3d{128, 64, -100}));
    // The engine keeps boxes a tenth of a unit off the wall.
    EXPECT_NEAR(query.m_ImpactPoint.z, 8.1f, 0.01f);
    query.m_BoxMin = Vec3d{0, 0, 0};
    ASSERT_TRUE(query.Check(Vec3d{128, 64, 128}, Vec3d{128, 64, -100}));
    EXPECT_NEAR(query.m_ImpactPoint.z, 0.0f, 0.01f);
    query.m_BoxMax = Vec3d{0, 0, 0};

    // Through the corridor: the door, then past it when ignored.
    geWorld_SetModelUserData(m_Door, c_GateModel);
    ASSERT_TRUE(query.Check(Vec3d{200, 64, 64}, Vec3d{600, 64, 64}));
    EXPECT_NEAR(query.m_ImpactPoint.x, 312.0f, 0.01f);
    EXPECT_EQ(query.GetHitModel(), c_GateModel);
    query.AddIgnoredModel(c_GateModel);
    query.AddIgnoredModel(c_GateModel);
    EXPECT_TRUE(query.IsIgnoredModel(c_GateModel));
    EXPECT_FALSE(query.Check(Vec3d{200, 64, 64}, Vec3d{600, 64, 64}));
    ASSERT_TRUE(query.Check(Vec3d{200, 64, 64}, Vec3d{700, 64, 64}));
    EXPECT_NEAR(query.m_ImpactPoint.x, 640.0f, 0.01f);

    // Nothing switched on: no query, no hit.
    CKovoCollision none(m_SubLevel);
    none.m_TestModels = none.m_Contents1 = none.m_Contents2 = none.m_Contents64 = false;
    EXPECT_FALSE(none.Check(Vec3d{128, 64, 128}, Vec3d{128, 64, -100}));
    EXPECT_FLOAT_EQ(none.m_Fraction, 1.0f);
}

TEST_F(KovoCollision, ThePlayersBoxCountsWhenNearerThanTheWorld)
{
    auto* player = new CRecordingGO("Player", Vec3d{128, 0, 64});
    m_SubLevel->AddGameObject(player);
    m_SubLevel->SetPlayer(player);
    CKovoCollision query(m_SubLevel);
    query.m_TestPlayer = true;
    ASSERT_TRUE(query.Check(Vec3d{128, 32, 200}, Vec3d{128, 32, -100}));
    EXPECT_TRUE(query.m_HitPlayer);
    // A ray meets other boxes as the engine's unit box (-1..1).
    EXPECT_NEAR(query.m_ImpactPoint.z, 81.0f, 0.01f);
    EXPECT_EQ(query.GetHitActor(), nullptr);
    EXPECT_EQ(query.GetHitModel(), nullptr);
    EXPECT_EQ(query.m_Collision.Model, nullptr);

    // The wall 5 away stands before the box 13 away behind it.
    player->SetPosition(Vec3d{128, 0, -24});
    ASSERT_TRUE(query.Check(Vec3d{128, 32, 5}, Vec3d{128, 32, -100}));
    EXPECT_FALSE(query.m_HitPlayer);
    EXPECT_NEAR(query.m_ImpactPoint.z, 0.0f, 0.01f);
}

TEST_F(KovoCollision, ActorsAreFoundOnceIgnoredOrRefusedWhenTheyMayNotCollide)
{
    CTestActor* a = AddActor(Vec3d{100, 0, 128});
    CTestActor* b = AddActor(Vec3d{128, 0, 128});
    CTestActor* c = AddActor(Vec3d{156, 0, 128});
    CKovoBoundingBox box(m_SubLevel, ExtentBox{{-40, 0, -20}, {40, 64, 20}});
    std::vector<CKovoGO*> found;
    ASSERT_TRUE(box.FindActorsInBox(Vec3d{128, 0, 128}, found, 1));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_NE(std::find(found.begin(), found.end(), a), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), b), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), c), found.end());
    // No user flag in common: none.
    EXPECT_FALSE(box.FindActorsInBox(Vec3d{128, 0, 128}, found, 2));

    CKovoCollision query(m_SubLevel);
    query.m_TestActors = true;
    ASSERT_TRUE(query.Check(Vec3d{20, 32, 128}, Vec3d{250, 32, 128}));
    EXPECT_EQ(query.GetHitActor(), a);
    // Ignored, whatever the filter says.
    query.AddIgnoredActor(a);
    query.m_ActorFilter = [](CKovoGO*, CKovoCollision&) { return true; };
    ASSERT_TRUE(query.Check(Vec3d{20, 32, 128}, Vec3d{250, 32, 128}));
    EXPECT_EQ(query.GetHitActor(), b);
    // The filter refuses the rest.
    query.m_ActorFilter = [](CKovoGO*, CKovoCollision&) { return false; };
    ASSERT_TRUE(query.Check(Vec3d{20, 32, 128}, Vec3d{300, 32, 128}));
    EXPECT_EQ(query.GetHitActor(), nullptr);
    EXPECT_NEAR(query.m_ImpactPoint.x, 256.0f, 0.01f);

    // An actor whose object says it must not collide is refused and reported.
    b->m_Flags = 0;
    FailedChecks().clear();
    ASSERT_TRUE(box.FindActorsInBox(Vec3d{128, 0, 128}, found, 1));
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(std::find(found.begin(), found.end(), b), found.end());
    ASSERT_FALSE(FailedChecks().empty());
    EXPECT_EQ(FailedChecks().back(), "false | collision detected when not allowed");
}

TEST_F(KovoCollision, BoxesSweepTestAndTellTheirRenderMode)
{
    CKovoBoundingBox ray(m_SubLevel);
    EXPECT_FALSE(ray.HasBox());
    geCollisionInfo info;
    ASSERT_TRUE(ray.TestMove(Vec3d{128, 64, 128}, Vec3d{128, 64, -100}, 1, &info));
    EXPECT_NEAR(info.Impact.z, 0.0f, 0.01f);

    CKovoBoundingBox box(m_SubLevel, ExtentBox{{-8, 0, -8}, {8, 32, 8}});
    box.AddToMaxY(10.0f);
    EXPECT_FLOAT_EQ(box.GetSize().y, 42.0f);
    EXPECT_FLOAT_EQ(box.GetBox().Min.y, 0.0f);
    ASSERT_TRUE(box.TestMove(Vec3d{128, 64, 128}, Vec3d{128, 64, -100}, 1, &info));
    EXPECT_NEAR(info.Impact.z, 8.1f, 0.01f);

    // Inside the wall there are solid contents; in the room none.
    geContents contents;
    EXPECT_TRUE(box.TestAtPosition(Vec3d{128, 40, -50}, GE_COLLIDE_MODELS, 1, &contents));
    EXPECT_NE(contents.Contents & GE_CONTENTS_SOLID_CLIP, 0u);
    EXPECT_FALSE(box.TestAtPosition(Vec3d{128, 40, 128}, GE_COLLIDE_MODELS, 1, &contents));

    // The door rising 120 leaves a box far from it where it was.
    Xform raised;
    geWorld_GetModelXForm(m_SubLevel->GetEngineWorld(), m_Door, &raised);
    raised.Translation.y += 120.0f;
    Vec3d out;
    EXPECT_TRUE(box.TestMoveAgainstModel(m_Door, raised, Vec3d{128, 0, 128}, out));
    EXPECT_FLOAT_EQ(out.x, 128.0f);

    while (GetBoundingBoxRenderMode() != 1)
        NextBoundingBoxRenderMode();
    EXPECT_EQ(GetBoundingBoxRenderModeText(false), "Rendering Bounding Boxes is OFF (Render)");
    NextBoundingBoxRenderMode();
    NextBoundingBoxRenderMode();
    EXPECT_EQ(GetBoundingBoxRenderModeText(true), "Rendering Bounding Boxes is ON (Collision)");

    CKovoBoundingBox lost(CNaloRCPointer<CKovoSubLevel>{});
    EXPECT_EQ(FailedCheck([&] { lost.GetEngineWorld(); }), "m_SubLevel.IsNotNull()");
}
