// Real actors in a world: puppets built when added and drawn through the
// camera between the driver's mesh brackets.
#include "WorldRenderHarness.h"

#include "Actor.h"
#include "ActorDef.h"
#include "Body.h"
#include "Engine.h"
#include "Engine/ErrorLog.h"
#include "World.h"
#include "WorldActor.h"

#include <gtest/gtest.h>

using namespace WorldHarness;

namespace
{
// A stone room 512 units on each side and 256 tall, lit from above its middle. The actor later
// stands at x 256, z 300, and the camera looks at it from z 480.
const char* c_Room = R"(
texture stone checker 220 220 220 30 30 30
room 0 0 0 512 256 512 stone
light 256 200 256 255 255 255 400
)";

// One bone and a red square of two triangles, both windings, 40 units wide.
geActorDef* MakeDef()
{
    // The index out-parameter is reused: it first receives the bone's index, then the material's.
    // Each face below passes 0 in the bone and material slots.
    geBody* body = geBody_Create();
    Xform root;
    Xform_SetIdentity(&root);
    int index = -1;
    EXPECT_TRUE(geBody_AddBone(body, -1, "Root", &root, &index));
    EXPECT_TRUE(geBody_AddMaterial(body, "Red", nullptr, 255.0f, 0.0f, 0.0f, &index));
    const Vec3d a{-20, -20, 0}, b{20, -20, 0}, c{20, 20, 0}, d{-20, 20, 0};
    const Vec3d front{0, 0, 1}, back{0, 0, -1};
    EXPECT_TRUE(geBody_AddFace(body, &a, &front, 0, 0, 0, &b, &front, 1, 0, 0, &c, &front, 1, 1, 0, 0));
    EXPECT_TRUE(geBody_AddFace(body, &a, &front, 0, 0, 0, &c, &front, 1, 1, 0, &d, &front, 0, 1, 0, 0));
    // The back pair runs a, c, b and a, d, c, which reverses the front winding, with the normal
    // -z. The square is therefore drawn from either side, whichever way the puppet's faces are
    // culled.
    EXPECT_TRUE(geBody_AddFace(body, &a, &back, 0, 0, 0, &c, &back, 1, 1, 0, &b, &back, 1, 0, 0, 0));
    EXPECT_TRUE(geBody_AddFace(body, &a, &back, 0, 0, 0, &d, &back, 0, 1, 0, &c, &back, 1, 1, 0, 0));
    // The box is one unit wider than the square on every axis, so the flat square (z = 0) still
    // has a box two units thick.
    const Vec3d min{-21, -21, -1}, max{21, 21, 1};
    geBody_SetBoundingBox(body, -1, &min, &max);
    geActorDef* def = geActorDef_Create();
    EXPECT_TRUE(geActorDef_SetBody(def, body));
    return def;
}
} // namespace

TEST(WorldActors, PuppetsAreDrawnBetweenTheMeshBrackets)
{
    ErrorLog_Clear();
    WorldActor_Install();
    geEngine_SetRenderFlagWord(GE_RENDER_LIGHTMAPPED_FACES | GE_RENDER_ACTORS);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(CompileLevel(c_Room, bytes, error)) << error;
    geWorld* world = CreateWorld(bytes);
    ASSERT_NE(world, nullptr);
    geActorDef* def = MakeDef();
    geActor* actor = geActor_Create(def);
    ASSERT_NE(actor, nullptr);
    Xform place;
    Xform_SetIdentity(&place);
    // The actor stands 180 units in front of the eye on the view axis (480 - 300), at the eye's
    // own height, so it projects onto the middle of the screen.
    place.Translation = {256.0f, 128.0f, 300.0f};
    ASSERT_TRUE(geActor_ClearPose(actor, &place));
    // Adding the actor builds its puppet for this world. A frame drawn before this call would show
    // no actor polygons.
    ASSERT_TRUE(geWorld_AddActor(world, actor, GE_ACTOR_RENDER_NORMAL, 0));
    {
        Session session;
        ASSERT_TRUE(session.Start(Base::Recording, world));
        session.Look(LookFrom(256.0f, 128.0f, 480.0f, 0.0f)); // looking along -z at the actor
        ASSERT_TRUE(session.Frame());
        const std::vector<std::string> names = Names();
        // end stays -1 until EndMeshes is seen, so EXPECT_LT(end, 0) fails for any polygon drawn
        // after the mesh brackets close.
        int begin = -1, end = -1, drawn = 0;
        for (int i = 0; i < static_cast<int>(names.size()); ++i)
        {
            if (names[i] == "BeginMeshes")
                begin = i;
            if (names[i] == "EndMeshes")
                end = i;
            if (names[i] == "ColoredPoly" || names[i] == "TexturedPoly")
            {
                EXPECT_GT(i, begin);
                EXPECT_LT(end, 0);
                ++drawn;
            }
        }
        EXPECT_GT(drawn, 0);
        // Near the middle of the screen.
        for (const Event& e : Events())
            if (e.Name == "ColoredPoly")
                for (const ScreenVertex& v : e.Verts)
                {
                    // The centre of the 640 x 480 screen is (319.5, 239.5). With the projection
                    // scale of 320 from the sprite test, the 40-unit square at depth 180 spans
                    // about 71 pixels, so every corner lands within 36 of the centre.
                    EXPECT_NEAR(v.x, 319.5f, 60.0f);
                    EXPECT_NEAR(v.y, 239.5f, 60.0f);
                }
        // Removed, it is drawn no more.
        ASSERT_TRUE(geWorld_RemoveActor(world, actor));
        ASSERT_TRUE(session.Frame());
        EXPECT_EQ(Count("ColoredPoly") + Count("TexturedPoly"), 0);
    }
    // The session has already been destroyed at the closing brace above, so the engine has let go
    // of the world before it is freed. The render flags and actor hooks are reset so later tests
    // start from a clean state.
    geActor_Destroy(&actor);
    geActorDef_Destroy(&def);
    geWorld_Free(world);
    geEngine_SetRenderFlagWord(0);
    WorldActor_Uninstall();
}
