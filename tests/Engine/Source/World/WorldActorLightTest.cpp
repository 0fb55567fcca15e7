// Actors lit and shadowed by the world they stand in: the floor's lightmap
// as ambient light, shadows on the floor below, and actor boxes for rays.
#include "WorldRenderHarness.h"

#include "Actor.h"
#include "ActorDef.h"
#include "Body.h"
#include "Engine.h"
#include "Engine/ErrorLog.h"
#include "Trace.h"
#include "World.h"
#include "WorldActor.h"

#include <gtest/gtest.h>

using namespace WorldHarness;

namespace
{
// A long hall with one dim light low at its west end.
const char* c_Hall = R"(
ambient 10 10 10
room 0 0 0 1024 128 256
light 64 24 128 60 60 60 300
)";

// Two rooms with rock between them; the light stands in the west room, close
// enough to the wall that, without shadows, it reaches the east room's floor.
const char* c_WallShadowed = R"(
ambient 10 10 10
room 0 0 0 256 128 256
room 288 0 0 544 128 256
light 240 64 128 60 60 60 300
)";

// One bone and a white square of two triangles facing +z, 40 units wide.
geActorDef* MakeDef()
{
    geBody* body = geBody_Create();
    Xform root;
    Xform_SetIdentity(&root);
    int index = -1;
    EXPECT_TRUE(geBody_AddBone(body, -1, "Root", &root, &index));
    EXPECT_TRUE(geBody_AddMaterial(body, "White", nullptr, 255.0f, 255.0f, 255.0f, &index));
    const Vec3d a{-20, -20, 0}, b{20, -20, 0}, c{20, 20, 0}, d{-20, 20, 0};
    const Vec3d front{0, 0, 1};
    EXPECT_TRUE(geBody_AddFace(body, &a, &front, 0, 0, 0, &b, &front, 1, 0, 0, &c, &front, 1, 1, 0, 0));
    EXPECT_TRUE(geBody_AddFace(body, &a, &front, 0, 0, 0, &c, &front, 1, 1, 0, &d, &front, 0, 1, 0, 0));
    const Vec3d min{-21, -21, -1}, max{21, 21, 1};
    geBody_SetBoundingBox(body, -1, &min, &max);
    geActorDef* def = geActorDef_Create();
    EXPECT_TRUE(geActorDef_SetBody(def, body));
    return def;
}

class WorldActorLight : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ErrorLog_Clear();
        WorldActor_Install();
        Def = MakeDef();
    }
    void TearDown() override
    {
        if (Actor != nullptr)
            geActor_Destroy(&Actor);
        geActorDef_Destroy(&Def);
        if (World != nullptr)
            geWorld_Free(World);
        geEngine_SetRenderFlagWord(0);
        WorldActor_Uninstall();
    }

    void Load(const char* a_Text)
    {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(CompileLevel(a_Text, bytes, error)) << error;
        World = CreateWorld(bytes);
        ASSERT_NE(World, nullptr);
    }

    // An actor at a place, lit only by its ambient light from the floor.
    void Place(float a_X, float a_Y, float a_Z, uint32_t a_Flags = GE_ACTOR_RENDER_NORMAL)
    {
        Actor = geActor_Create(Def);
        ASSERT_NE(Actor, nullptr);
        Xform place;
        Xform_SetIdentity(&place);
        place.Translation = {a_X, a_Y, a_Z};
        ASSERT_TRUE(geActor_ClearPose(Actor, &place));
        ASSERT_TRUE(geWorld_AddActor(World, Actor, a_Flags, 1));
        const Vec3d fill{0, 1, 0};
        ASSERT_TRUE(geActor_SetLightingOptions(Actor, 0, &fill, 0, 0, 0, 200, 200, 200, 1, 0, nullptr, 0));
    }

    void Move(float a_X, float a_Y, float a_Z)
    {
        Xform place;
        Xform_SetIdentity(&place);
        place.Translation = {a_X, a_Y, a_Z};
        ASSERT_TRUE(geActor_ClearPose(Actor, &place));
    }

    // The red channel of the actor's vertices seen from 180 units in front,
    // or -1 when none was drawn.
    static float ActorRed(Session& a_Session, const Vec3d& a_At)
    {
        a_Session.Look(LookFrom(a_At.x, a_At.y, a_At.z + 180.0f, 0.0f));
        EXPECT_TRUE(a_Session.Frame());
        float red = -1.0f;
        for (const Event& e : Events())
            if (e.Name == "ColoredPoly")
                for (const ScreenVertex& v : e.Verts)
                {
                    if (red >= 0.0f)
                    {
                        EXPECT_FLOAT_EQ(v.r, red); // one ambient for the whole actor
                    }
                    red = v.r;
                }
        return red;
    }

    geActorDef* Def = nullptr;
    geActor* Actor = nullptr;
    geWorld* World = nullptr;
};
} // namespace

TEST_F(WorldActorLight, TheFloorBelowGivesTheAmbientLight)
{
    ASSERT_NO_FATAL_FAILURE(Load(c_Hall));
    geEngine_SetRenderFlagWord(GE_RENDER_LIGHTMAPPED_FACES | GE_RENDER_ACTORS);
    const Vec3d nearLight{80, 40, 128}, farAway{900, 40, 128};
    ASSERT_NO_FATAL_FAILURE(Place(nearLight.x, nearLight.y, nearLight.z));
    Session session;
    ASSERT_TRUE(session.Start(Base::Recording, World));
    const float nearRed = ActorRed(session, nearLight);
    ASSERT_NO_FATAL_FAILURE(Move(farAway.x, farAway.y, farAway.z));
    const float farRed = ActorRed(session, farAway);
    // Out of the light's reach the floor holds the level's ambient 10 (not the
    // actor's own 200); beside the light about 60 more, still under the
    // limit of 0.3 x 255.
    EXPECT_NEAR(farRed, 10.0f, 1.0f);
    EXPECT_GT(nearRed, 50.0f);
    EXPECT_LT(nearRed, 76.6f);

    // Taken off the floor light, the actor's own ambient colour is used.
    const Vec3d fill{0, 1, 0};
    ASSERT_TRUE(geActor_SetLightingOptions(Actor, 0, &fill, 0, 0, 0, 20, 20, 20, 0, 0, nullptr, 0));
    EXPECT_NEAR(ActorRed(session, farAway), 20.0f, 0.01f);
}

TEST_F(WorldActorLight, ALightBehindAWallLeavesTheActorInTheDark)
{
    // Without shadows the light through the rock would reach this floor.
    const Vec3d east{320, 40, 128};
    {
        std::string unshadowed = std::string("shadows off\n") + c_WallShadowed;
        ASSERT_NO_FATAL_FAILURE(Load(unshadowed.c_str()));
        geEngine_SetRenderFlagWord(GE_RENDER_LIGHTMAPPED_FACES | GE_RENDER_ACTORS);
        ASSERT_NO_FATAL_FAILURE(Place(east.x, east.y, east.z));
        Session session;
        ASSERT_TRUE(session.Start(Base::Recording, World));
        EXPECT_GT(ActorRed(session, east), 25.0f);
    }
    geActor_Destroy(&Actor);
    geWorld_Free(World);
    World = nullptr;

    ASSERT_NO_FATAL_FAILURE(Load(c_WallShadowed));
    geEngine_SetRenderFlagWord(GE_RENDER_LIGHTMAPPED_FACES | GE_RENDER_ACTORS);
    ASSERT_NO_FATAL_FAILURE(Place(east.x, east.y, east.z));
    Session session;
    ASSERT_TRUE(session.Start(Base::Recording, World));
    EXPECT_NEAR(ActorRed(session, east), 10.0f, 1.0f);
}

TEST_F(WorldActorLight, TheShadowLiesOnTheFloorBelowTheActor)
{
    ASSERT_NO_FATAL_FAILURE(Load(c_Hall));
    geEngine_SetRenderFlagWord(GE_RENDER_LIGHTMAPPED_FACES | GE_RENDER_ACTORS | GE_RENDER_ACTOR_SHADOWS);
    ASSERT_NO_FATAL_FAILURE(Place(512, 64, 128));
    ASSERT_TRUE(geActor_SetShadow(Actor, 1, 24.0f, nullptr, nullptr));
    Session session;
    ASSERT_TRUE(session.Start(Base::Recording, World));
    // From above and in front, looking down at the floor under the actor.
    session.Look(LookFrom(512, 120, 260, 0.0f, -0.5f));
    ASSERT_TRUE(session.Frame());
    int shadowPolys = 0;
    for (const Event& e : Events())
    {
        if (e.Name != "ColoredPoly" && e.Name != "TexturedPoly")
            continue;
        bool shadow = !e.Verts.empty();
        for (const ScreenVertex& v : e.Verts)
            shadow = shadow && v.a == 160.0f && v.r == 0.0f && v.g == 0.0f && v.b == 0.0f;
        shadowPolys += shadow ? 1 : 0;
    }
    EXPECT_EQ(shadowPolys, 2);
}

TEST_F(WorldActorLight, RaysHitActorsThatCollide)
{
    ASSERT_NO_FATAL_FAILURE(Load(c_Hall));
    ASSERT_NO_FATAL_FAILURE(Place(512, 0, 128, GE_ACTOR_RENDER_NORMAL | GE_ACTOR_COLLIDE));
    const ExtentBox box = {{-16, 0, -16}, {16, 64, 16}};
    ASSERT_TRUE(geActor_SetExtBox(Actor, &box, nullptr));
    const Vec3d start{100, 32, 128}, end{1100, 32, 128};
    Vec3d impact;
    geActor* hit = nullptr;
    ASSERT_TRUE(Trace_RayCollision(World, &start, &end, GE_COLLIDE_MODELS | GE_COLLIDE_ACTORS, &impact, nullptr,
                                   nullptr, nullptr, &hit, 1, nullptr, nullptr));
    EXPECT_EQ(hit, Actor);
    EXPECT_NEAR(impact.x, 495.0f, 1e-3f); // the box widened by the ray's own -1..1

    // Without the collide flag the ray runs on to the far wall.
    ASSERT_TRUE(geWorld_SetActorFlags(World, Actor, GE_ACTOR_RENDER_NORMAL));
    hit = nullptr;
    ASSERT_TRUE(Trace_RayCollision(World, &start, &end, GE_COLLIDE_MODELS | GE_COLLIDE_ACTORS, &impact, nullptr,
                                   nullptr, nullptr, &hit, 1, nullptr, nullptr));
    EXPECT_EQ(hit, nullptr);
    EXPECT_NEAR(impact.x, 1024.0f, 1e-3f);
}
