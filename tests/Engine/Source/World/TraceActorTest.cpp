// Collision queries against a real skeletal actor placed in a generated
// room: its extent box follows its pose through geActor_GetExtBox.
#include "Actor.h"
#include "ActorDef.h"
#include "Body.h"
#include "Engine/VFile.h"
#include "LevelWriter.h"
#include "World/Trace.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Compiles a one-room description to world-file bytes, opens them as a read-only memory file and
// builds the world from that file. It returns nullptr if compiling or opening fails, and closes
// the file once geWorld_Create has returned.
geWorld* CreateRoom()
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!LevelWriter::CompileLevel("room 0 0 0 256 128 256\n", ".", bytes, error))
        return nullptr;
    VFile_MemoryBlock block = {bytes.data(), static_cast<int32_t>(bytes.size())};
    geVFile* file = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
    if (file == nullptr)
        return nullptr;
    geWorld* world = geWorld_Create(file);
    geVFile_Close(file);
    return world;
}

// An identity transform moved to the given point.
Xform At(float a_X, float a_Y, float a_Z)
{
    Xform x;
    Xform_SetIdentity(&x);
    Xform_SetTranslation(&x, a_X, a_Y, a_Z);
    return x;
}

TEST(TraceActorTest, RaysAndContentsFindAnActorWhereItsPosePutsIt)
{
    geWorld* world = CreateRoom();
    ASSERT_NE(world, nullptr);
    geBody* body = geBody_Create();
    ASSERT_NE(body, nullptr);
    const Xform identity = At(0, 0, 0);
    int bone = -1;
    ASSERT_TRUE(geBody_AddBone(body, -1, "Root", &identity, &bone));
    geActorDef* def = geActorDef_Create();
    ASSERT_TRUE(geActorDef_SetBody(def, body));
    geActor* actor = geActor_Create(def);
    ASSERT_NE(actor, nullptr);
    // The box is relative to the actor's pose: posed at (128, 0, 128) it spans x 112..144, y 0..64
    // and z 112..144.
    const ExtentBox box = {{-16, 0, -16}, {16, 64, 16}};
    ASSERT_TRUE(geActor_SetExtBox(actor, &box, nullptr));
    const Xform standing = At(128, 0, 128);
    ASSERT_TRUE(geActor_ClearPose(actor, &standing));
    // Flag 8 is what the queries need to see an actor; user flag 1 matches the 1 each query
    // passes.
    ASSERT_TRUE(geWorld_AddActor(world, actor, 8, 1));
    // The traces now ask the actor itself for its box, so the box moves with each pose
    // geActor_ClearPose sets; the function is unset before the world is freed.
    Trace_SetActorBoxFunction(geActor_GetExtBox);

    const Vec3d start = {20, 32, 128}, end = {250, 32, 128};
    geCollisionInfo info;
    ASSERT_TRUE(Trace_WorldCollision(world, nullptr, nullptr, &start, &end, GE_CONTENTS_SOLID_CLIP,
                                     GE_COLLIDE_MODELS | GE_COLLIDE_ACTORS, 1, nullptr, nullptr, &info));
    EXPECT_EQ(info.Actor, actor);
    // The box's near face is at x 112. The ray is tested as a -1..1 box, so it stops at 112 - 1 =
    // 111.
    EXPECT_NEAR(info.Impact.x, 111.0f, 1e-4f);
    EXPECT_EQ(info.Plane.Normal.x, -1.0f);

    geContents contents;
    const Vec3d inside = {128, 32, 128};
    ASSERT_TRUE(Trace_GetContents(world, &inside, nullptr, nullptr, GE_COLLIDE_ACTORS, 1, nullptr, nullptr,
                                  &contents));
    EXPECT_EQ(contents.Actor, actor);

    // Posed elsewhere, the ray passes and meets the far wall instead.
    const Xform moved = At(128, 0, 40);
    ASSERT_TRUE(geActor_ClearPose(actor, &moved));
    ASSERT_TRUE(Trace_WorldCollision(world, nullptr, nullptr, &start, &end, GE_CONTENTS_SOLID_CLIP,
                                     GE_COLLIDE_MODELS | GE_COLLIDE_ACTORS, 1, nullptr, nullptr, &info) == 0);
    const Vec3d far = {300, 32, 128};
    ASSERT_TRUE(Trace_WorldCollision(world, nullptr, nullptr, &start, &far, GE_CONTENTS_SOLID_CLIP,
                                     GE_COLLIDE_MODELS | GE_COLLIDE_ACTORS, 1, nullptr, nullptr, &info));
    EXPECT_EQ(info.Actor, nullptr);
    // The room's east wall, at x 256.
    EXPECT_NEAR(info.Impact.x, 256.0f, 1e-4f);

    Trace_SetActorBoxFunction(nullptr);
    EXPECT_TRUE(geWorld_RemoveActor(world, actor));
    geActor_Destroy(&actor);
    geActorDef_Destroy(&def);
    geWorld_Free(world);
}

} // namespace
