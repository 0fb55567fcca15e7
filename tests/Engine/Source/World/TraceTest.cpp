// Collision and contents queries in a generated two-room world with a door in
// the passage and a lift in the east room: rays and box sweeps against walls,
// floor, ceiling and models; model pushes; contents; actors; hull traces.
#include "Engine/VFile.h"
#include "LevelWriter.h"
#include "World/Trace.h"
#include "World/TraceWorld.h"
#include "World/World.h"
#include "World/WorldInternal.h" // World_SetWorld: the world lights are built for

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// The tests' actors: an extent box in world space, or none.
struct geActor
{
    // False makes ActorBox report no box, and the queries then skip the actor.
    bool HasBox;
    ExtentBox Box;
};

namespace
{

// The box function the fixture installs: it copies the stored box and returns 1, or returns 0 when
// the actor has none.
int ActorBox(geActor* a_Actor, ExtentBox* a_Box)
{
    if (!a_Actor->HasBox)
        return 0;
    *a_Box = a_Actor->Box;
    return 1;
}

// Compile errors go back through a_Error; the memory file is closed once the world has been built
// from it.
geWorld* CreateWorld(const char* a_Description, std::string* a_Error)
{
    std::vector<uint8_t> bytes;
    if (!LevelWriter::CompileLevel(a_Description, ".", bytes, *a_Error))
        return nullptr;
    VFile_MemoryBlock block = {bytes.data(), static_cast<int32_t>(bytes.size())};
    geVFile* file = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
    if (file == nullptr)
        return nullptr;
    geWorld* world = geWorld_Create(file);
    geVFile_Close(file);
    return world;
}

// West room x 0..256, passage x 256..384 (y 0..96, z 96..160) with a door at
// x 304..336, east room x 384..640; both rooms y 0..128, z 0..256. The lift
// (x 448..512, y 0..16, z 64..128) stands on the east room's floor.
const char* const c_Level = "room 0 0 0 256 128 256\n"
                            "corridor 256 0 96 384 96 160\n"
                            "room 384 0 0 640 128 256\n"
                            "door Door 304 0 96 336 96 160  0 80 0  1\n"
                            "model Lift 448 0 64 512 16 128  0 64 0  2\n"
                            "start 128 0 128\n";

constexpr uint32_t c_Solid = GE_CONTENTS_SOLID_CLIP;
constexpr uint32_t c_Models = GE_COLLIDE_MODELS;
constexpr uint32_t c_Actors = GE_COLLIDE_ACTORS;
constexpr uint32_t c_Collide = 8; // actor flag: seen by the queries
// Model indices follow the order of the door and model lines, with index 0 the level itself; SetUp
// therefore expects three models.
constexpr int c_Door = 1;
constexpr int c_Lift = 2;

struct WorldDeleter
{
    void operator()(geWorld* a_World) const { geWorld_Free(a_World); }
};

// Each test gets a freshly compiled world and the ActorBox function. TearDown unsets the current
// world and the box function, because both are global and later tests expect them unset.
class TraceTest_ : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        m_World.reset(CreateWorld(c_Level, &error));
        ASSERT_NE(m_World, nullptr) << error;
        ASSERT_EQ(BSP().NumModels, 3);
        Trace_SetActorBoxFunction(ActorBox);
    }
    void TearDown() override
    {
        World_SetWorld(nullptr);
        Trace_SetActorBoxFunction(nullptr);
    }

    geWorld* World() { return m_World.get(); }
    // The BSP data the traces run on, used to check the leaves, nodes and planes the queries
    // report.
    const GBSP_BSPData& BSP() { return *World_GetTraceBSP(m_World.get()); }
    World_Model* Model(int a_Index) { return geWorld_GetModel(m_World.get(), a_Index); }
    // Returns -1 when the lookup fails, which also fails the test.
    int32_t FindLeaf(const Vec3d& a_Point)
    {
        int32_t leaf = -1;
        EXPECT_TRUE(geWorld_FindLeaf(m_World.get(), &a_Point, &leaf));
        return leaf;
    }

    // Sets the model's transform to a pure translation, absolute rather than added to the previous
    // one; ASSERT works here because the function returns void.
    void Move(int a_Model, float a_X, float a_Y, float a_Z)
    {
        Xform x;
        Xform_SetIdentity(&x);
        Xform_SetTranslation(&x, a_X, a_Y, a_Z);
        ASSERT_TRUE(geWorld_SetModelXForm(World(), Model(a_Model), &x));
    }

    // Each actor lives in its own unique_ptr, so the address the world keeps stays the same when
    // the vector grows.
    geActor* AddActor(const ExtentBox& a_Box, uint32_t a_Flags, uint32_t a_UserFlags)
    {
        m_ActorStore.push_back(std::make_unique<geActor>(geActor{true, a_Box}));
        EXPECT_TRUE(geWorld_AddActor(m_World.get(), m_ActorStore.back().get(), a_Flags, a_UserFlags));
        return m_ActorStore.back().get();
    }

    std::unique_ptr<geWorld, WorldDeleter> m_World;
    std::vector<std::unique_ptr<geActor>> m_ActorStore;
};

void ExpectVec(const Vec3d& a_Got, const Vec3d& a_Want, const char* a_What)
{
    EXPECT_NEAR(a_Got.x, a_Want.x, 1e-3f) << a_What;
    EXPECT_NEAR(a_Got.y, a_Want.y, 1e-3f) << a_What;
    EXPECT_NEAR(a_Got.z, a_Want.z, 1e-3f) << a_What;
}

// Dist is the plane's distance, the impact dotted with the normal: the ceiling, normal (0, -1, 0)
// at y 128, gives -128.
struct SweepCase
{
    const char* Name;
    bool Box;      // a box of -8..8, else a ray
    Vec3d Start, End;
    bool Hit;
    int Model;     // index of the model hit
    Vec3d Impact;
    Vec3d Normal;
    float Dist;
};

TEST_F(TraceTest_, RaysAndBoxesHitWallsFloorCeilingAndTheDoor)
{
    const SweepCase cases[] = {
        {"ray into the west wall", false, {128, 64, 128}, {-100, 64, 128}, true, 0, {0, 64, 128}, {1, 0, 0}, 0},
        {"ray onto the floor", false, {128, 64, 128}, {128, -50, 128}, true, 0, {128, 0, 128}, {0, 1, 0}, 0},
        {"ray into the ceiling", false, {128, 64, 128}, {128, 300, 128}, true, 0, {128, 128, 128}, {0, -1, 0}, -128},
        {"ray into the south wall", false, {128, 64, 200}, {128, 64, 300}, true, 0, {128, 64, 256}, {0, 0, -1}, -256},
        {"ray along the passage into the door", false, {128, 48, 128}, {512, 48, 128}, true, c_Door,
         {304, 48, 128}, {-1, 0, 0}, -304},
        {"ray from the east into the door", false, {500, 48, 128}, {200, 48, 128}, true, c_Door,
         {336, 48, 128}, {1, 0, 0}, 336},
        {"ray into the east wall", false, {560, 100, 200}, {700, 100, 200}, true, 0, {640, 100, 200}, {-1, 0, 0}, -640},
        {"ray onto the lift", false, {480, 64, 96}, {480, -10, 96}, true, c_Lift, {480, 16, 96}, {0, 1, 0}, 16},
        {"ray inside the west room", false, {20, 20, 20}, {200, 100, 200}, false, 0, {}, {}, 0},
        {"ray starting inside the wall", false, {-50, 64, 128}, {128, 64, 128}, false, 0, {}, {}, 0},
        {"box into the west wall", true, {128, 64, 128}, {-100, 64, 128}, true, 0, {8.1f, 64, 128}, {1, 0, 0}, 8.1f},
        {"box onto the floor", true, {128, 64, 128}, {128, -50, 128}, true, 0, {128, 8.1f, 128}, {0, 1, 0}, 8.1f},
        {"box into the door", true, {128, 48, 128}, {512, 48, 128}, true, c_Door, {295.9f, 48, 128}, {-1, 0, 0},
         -295.9f},
        {"box sliding on the floor", true, {64, 8, 64}, {192, 8, 192}, false, 0, {}, {}, 0},
        {"box too high for the passage", true, {200, 92, 128}, {300, 92, 128}, true, 0, {247.9f, 92, 128},
         {-1, 0, 0}, -247.9f},
        {"box starting inside the wall", true, {-50, 64, 128}, {128, 64, 128}, false, 0, {}, {}, 0},
    };
    // The box cases sweep this 16-unit cube, whose centre stops 8 + 0.1 short of a surface: 8.1
    // from the west wall, 295.9 from the door at 304. At y 92 the cube spans y 84..100, above the
    // passage top at 96, so it stops at 256 - 8.1 = 247.9.
    const Vec3d mins = {-8, -8, -8}, maxs = {8, 8, 8};
    for (const SweepCase& c : cases)
    {
        geCollisionInfo info;
        const bool hit = Trace_WorldCollision(World(), c.Box ? &mins : nullptr, c.Box ? &maxs : nullptr, &c.Start,
                                              &c.End, c_Solid, c_Models, 0, nullptr, nullptr, &info);
        ASSERT_EQ(hit, c.Hit) << c.Name;
        if (!hit)
        {
            // On a miss the model in the info is null.
            EXPECT_EQ(info.Model, nullptr) << c.Name;
            continue;
        }
        EXPECT_EQ(info.Model, Model(c.Model)) << c.Name;
        EXPECT_EQ(info.Actor, nullptr) << c.Name;
        EXPECT_EQ(info.Mesh, nullptr) << c.Name;
        ExpectVec(info.Impact, c.Impact, c.Name);
        ExpectVec(info.Plane.Normal, c.Normal, c.Name);
        EXPECT_NEAR(info.Plane.Dist, c.Dist, 1e-3f) << c.Name;
        // The fraction of the way travelled: the west-wall ray stops after 128 of its 228 units,
        // about 0.561.
        const float ratio = Vec3d_Distance(&c.Start, &c.Impact) / Vec3d_Distance(&c.Start, &c.End);
        EXPECT_NEAR(info.Ratio, ratio, 1e-4f) << c.Name;
    }
}

TEST_F(TraceTest_, MovedModelsAreTracedWhereTheyStand)
{
    const Vec3d start = {128, 48, 128}, end = {512, 48, 128};
    // Raised by 80, the door covers y 80..176, so a ray at y 48 passes under it and one at y 90
    // meets its -x face at 304.
    Move(c_Door, 0, 80, 0); // open: the door's bottom is at 80
    geCollisionInfo info;
    EXPECT_FALSE(Trace_WorldCollision(World(), nullptr, nullptr, &start, &end, c_Solid, c_Models, 0, nullptr,
                                      nullptr, &info));
    const Vec3d high = {128, 90, 128}, highEnd = {512, 90, 128};
    ASSERT_TRUE(Trace_WorldCollision(World(), nullptr, nullptr, &high, &highEnd, c_Solid, c_Models, 0, nullptr,
                                     nullptr, &info));
    EXPECT_EQ(info.Model, Model(c_Door));
    ExpectVec(info.Impact, {304, 90, 128}, "open door's edge");

    // A quarter turn about the door's pivot (320, 48, 128) turns its 32-wide
    // face along z, so the ray meets it at x = 320 - 32.
    Xform turn;
    // About pi / 2. This transform replaces the raise above, because a still raised door would let
    // the ray at y 48 pass.
    Xform_SetYRotation(&turn, 1.5707964f);
    ASSERT_TRUE(geWorld_SetModelXForm(World(), Model(c_Door), &turn));
    ASSERT_TRUE(Trace_WorldCollision(World(), nullptr, nullptr, &start, &end, c_Solid, c_Models, 0, nullptr,
                                     nullptr, &info));
    EXPECT_EQ(info.Model, Model(c_Door));
    ExpectVec(info.Impact, {288, 48, 128}, "turned door");
    ExpectVec(info.Plane.Normal, {-1, 0, 0}, "turned door's normal");
    EXPECT_NEAR(info.Plane.Dist, -288.0f, 1e-3f);
}

TEST_F(TraceTest_, CallbackAndFirstModelFlagLimitTheModelsTested)
{
    const Vec3d start = {128, 48, 128}, end = {512, 48, 128};
    geCollisionInfo info;
    // Model 0 overlaps first and is the only one traced: the door is missed.
    EXPECT_FALSE(Trace_WorldCollision(World(), nullptr, nullptr, &start, &end, c_Solid,
                                      c_Models | GE_COLLIDE_NO_SUB_MODELS, 0, nullptr, nullptr, &info));

    struct Seen
    {
        std::vector<World_Model*> Models;
        World_Model* Skip;
    } seen{{}, Model(c_Door)};
    // A nonzero return lets a model be tested. The door gets 0, and the ray meets nothing else
    // before its end.
    auto filter = [](World_Model* a_Model, geActor*, void* a_Context) -> int {
        Seen* s = static_cast<Seen*>(a_Context);
        s->Models.push_back(a_Model);
        return a_Model != s->Skip;
    };
    EXPECT_FALSE(Trace_WorldCollision(World(), nullptr, nullptr, &start, &end, c_Solid, c_Models, 0, filter,
                                      &seen, &info));
    // The callback is asked about every model, the level included, in index order.
    EXPECT_EQ(seen.Models, (std::vector<World_Model*>{Model(0), Model(c_Door), Model(c_Lift)}));

    // Contents bits that no leaf carries block nothing.
    EXPECT_FALSE(Trace_WorldCollision(World(), nullptr, nullptr, &start, &end, 0x10, c_Models, 0, nullptr, nullptr,
                                      &info));
    // Without the model flag nothing is traced.
    EXPECT_FALSE(Trace_WorldCollision(World(), nullptr, nullptr, &start, &end, c_Solid, 0, 0, nullptr, nullptr,
                                      &info));
}

// The direct ray queries use the blocking contents whatever mask the query
// before them used.
TEST_F(TraceTest_, DirectRaysDoNotTakeTheMaskOfAnEarlierQuery)
{
    const Vec3d start = {128, 64, 128}, down = {128, -50, 128};
    for (uint32_t earlier : {0u, 0x10u, c_Solid})
    {
        geCollisionInfo info;
        // The result is ignored; the call only sets the mask that the direct queries must not
        // inherit.
        Trace_WorldCollision(World(), nullptr, nullptr, &start, &down, earlier, c_Models, 0, nullptr, nullptr, &info);

        Vec3d impact = {};
        geCollisionPlane plane = {};
        World_Model* model = nullptr;
        // Non-null on purpose, so the null check below shows the call wrote it.
        void* mesh = &impact;
        geActor* actor = nullptr;
        ASSERT_TRUE(Trace_RayCollision(World(), &start, &down, c_Models, &impact, &plane, &model, &mesh, &actor, 0,
                                       nullptr, nullptr))
            << earlier;
        ExpectVec(impact, {128, 0, 128}, "shadow ray impact");
        ExpectVec(plane.Normal, {0, 1, 0}, "shadow ray normal");
        EXPECT_EQ(model, Model(0));
        EXPECT_EQ(mesh, nullptr);
        EXPECT_EQ(actor, nullptr);

        // Repeated so that Trace_RayThroughModels also follows a query with the earlier mask.
        Trace_WorldCollision(World(), nullptr, nullptr, &start, &down, earlier, c_Models, 0, nullptr, nullptr, &info);
        int32_t node = -1, planeIndex = -1, side = -1;
        ASSERT_TRUE(Trace_RayThroughModels(World(), &start, &down, &impact, &node, &planeIndex, &side)) << earlier;
        ExpectVec(impact, {128, 0, 128}, "ray through models");
        ASSERT_GE(node, 0);
        // The node reported is the one whose plane was hit, the floor at y = 0.
        EXPECT_EQ(BSP().Nodes[node].PlaneNum, planeIndex);
        const GBSP_Plane& p = BSP().Planes[planeIndex];
        EXPECT_EQ(p.Normal.y, 1.0f);
        EXPECT_EQ(p.Dist, 0.0f);
        // The start lies in front of the floor's +y plane, side 0, unlike the door case below,
        // where the side is 1.
        EXPECT_EQ(side, 0);
    }
}

TEST_F(TraceTest_, RayThroughModelsFindsTheDoorAndIgnoresAStartInSolid)
{
    const Vec3d start = {128, 48, 128}, end = {512, 48, 128};
    Vec3d impact;
    int32_t node, planeIndex, side;
    ASSERT_TRUE(Trace_RayThroughModels(World(), &start, &end, &impact, &node, &planeIndex, &side));
    ExpectVec(impact, {304, 48, 128}, "door");
    EXPECT_EQ(BSP().Planes[planeIndex].Normal.x, 1.0f);
    EXPECT_EQ(side, 1); // the start lies behind the door's +x plane at 304

    const Vec3d inWall = {-50, 64, 128}, out = {128, 64, 128};
    // A start inside the west wall makes the ray report nothing.
    EXPECT_FALSE(Trace_RayThroughModels(World(), &inWall, &out, &impact, &node, &planeIndex, &side));
}

TEST_F(TraceTest_, ShadowRaysAreBlockedByTheLevelOnly)
{
    const Vec3d a = {128, 64, 128};
    const Vec3d through = {512, 64, 128}; // through the passage and the closed door
    const Vec3d wall = {128, 64, -50};
    const Vec3d high = {128, 110, 128}, highEnd = {512, 110, 128}; // above the passage
    // Trace_ShadowRay works on the current world set by World_SetWorld; with none set it reports
    // no blocker.
    World_SetWorld(nullptr);
    EXPECT_FALSE(Trace_ShadowRay(&a, &wall)) << "no current world";
    World_SetWorld(World());
    // True means blocked. The closed door is a model, not level, so the ray through the passage is
    // clear.
    EXPECT_FALSE(Trace_ShadowRay(&a, &through));
    EXPECT_TRUE(Trace_ShadowRay(&a, &wall));
    // At y 110 the ray runs above the passage, whose top is at 96, and meets the wall between the
    // rooms.
    EXPECT_TRUE(Trace_ShadowRay(&high, &highEnd));

    // A world that is freed stops being current.
    std::string error;
    geWorld* other = CreateWorld(c_Level, &error);
    ASSERT_NE(other, nullptr) << error;
    World_SetWorld(other);
    EXPECT_TRUE(Trace_ShadowRay(&a, &wall));
    geWorld_Free(other);
    // Freeing the current world unsets it, so the ray behaves as it does with no world.
    EXPECT_FALSE(Trace_ShadowRay(&a, &wall));
}

TEST_F(TraceTest_, EngineWrappersHandTheirArgumentsOn)
{
    const Vec3d start = {128, 48, 128}, end = {512, 48, 128};
    geCollisionInfo info;
    ASSERT_TRUE(geWorld_Collision(World(), nullptr, nullptr, &start, &end, c_Solid, c_Models, 0, nullptr, nullptr,
                                  &info));
    EXPECT_EQ(info.Model, Model(c_Door));
    geContents contents;
    const Vec3d inDoor = {320, 48, 128};
    ASSERT_TRUE(geWorld_GetContents(World(), &inDoor, nullptr, nullptr, c_Models, 0, nullptr, nullptr, &contents));
    EXPECT_EQ(contents.Model, Model(c_Door));

    const Vec3d mins = {-8, 0, -8}, maxs = {8, 20, 8}, onLift = {480, 16, 96};
    Xform up;
    Xform_SetIdentity(&up);
    Xform_SetTranslation(&up, 0, 10, 0);
    Vec3d out;
    ASSERT_TRUE(geWorld_ModelCollision(World(), Model(c_Lift), &up, &mins, &maxs, &onLift, &out));
    // The lift's top rises from 16 to 26, and the box, whose mins y is 0, ends 0.1 above it.
    ExpectVec(out, {480, 26.1f, 96}, "pushed by the lift");

    geActor* rider = AddActor({{472, 16, 88}, {488, 48, 104}}, c_Collide, 1);
    // Preset to the level so the test sees the call replace it with null when an actor is hit.
    info.Model = Model(0);
    ASSERT_TRUE(geWorld_ModelActorCollision(World(), Model(c_Lift), &up, &info));
    EXPECT_EQ(info.Actor, rider);
    EXPECT_EQ(info.Model, nullptr);
    // Impact carries the rider's displacement, 10 up plus 0.1, not a point.
    ExpectVec(info.Impact, {0, 10.1f, 0}, "the rider's displacement in the impact point");
    Trace_SetActorBoxFunction(nullptr);
    // Without a box function no actor can be found.
    EXPECT_FALSE(geWorld_ModelActorCollision(World(), Model(c_Lift), &up, &info)) << "no actor boxes";
}

struct PushCase
{
    const char* Name;
    Vec3d LiftAt;   // current translation of the lift
    Vec3d LiftTo;   // new translation
    Vec3d Pos;      // the box's position
    bool Result;
    Vec3d Out;
};

// In the pinned case the lift at 90 has its top at 106. Rising 10 would push the 20-high box from
// 106..126 to 116.1..136.1, past the ceiling at 128, so the call fails and the position is kept.
TEST_F(TraceTest_, MovingModelsPushBoxesOrReportThemPinned)
{
    const Vec3d mins = {-8, 0, -8}, maxs = {8, 20, 8};
    const PushCase cases[] = {
        {"lift lifts a box", {0, 0, 0}, {0, 10, 0}, {480, 16, 96}, true, {480, 26.1f, 96}},
        {"lift far from the box", {0, 0, 0}, {0, 10, 0}, {580, 0, 200}, true, {580, 0, 200}},
        {"lift moving away", {0, 10, 0}, {0, 0, 0}, {480, 26, 96}, true, {480, 26, 96}},
        {"box pinned against the ceiling", {0, 90, 0}, {0, 100, 0}, {480, 106, 96}, false, {480, 106, 96}},
    };
    for (const PushCase& c : cases)
    {
        // Move sets where the lift stands first; the call below moves it from there to LiftTo.
        Move(c_Lift, c.LiftAt.x, c.LiftAt.y, c.LiftAt.z);
        Xform to;
        Xform_SetIdentity(&to);
        to.Translation = c.LiftTo;
        // Preset to -1s so every case shows the position being written, whether pushed or kept.
        Vec3d out = {-1, -1, -1};
        EXPECT_EQ(Trace_ModelMoveCollision(World(), Model(c_Lift), &to, &mins, &maxs, &c.Pos, &out), c.Result)
            << c.Name;
        ExpectVec(out, c.Out, c.Name);
    }

    // The door sliding back along x to its place pushes a box standing in
    // the passage ahead of its +x face (at 336, the box 8 beyond it, the trace
    // stopping 0.1 short and the push adding 0.1).
    Move(c_Door, -40, 0, 0);
    Xform rest;
    Xform_SetIdentity(&rest);
    const Vec3d boxPos = {310, 0, 128};
    Vec3d out;
    ASSERT_TRUE(Trace_ModelMoveCollision(World(), Model(c_Door), &rest, &mins, &maxs, &boxPos, &out));
    ExpectVec(out, {344.2f, 0, 128}, "pushed along the door's +x face");
}

TEST_F(TraceTest_, ModelMovesReportTheFirstCollidingActor)
{
    const ExtentBox onLift = {{472, 16, 88}, {488, 48, 104}};
    AddActor({{560, 0, 200}, {580, 40, 220}}, c_Collide, 1); // not in the way
    AddActor(onLift, 1, 1);                                           // no collide flag
    geActor* rider = AddActor(onLift, c_Collide, 0);           // user flags do not matter here
    Xform up;
    Xform_SetIdentity(&up);
    Xform_SetTranslation(&up, 0, 10, 0);
    geCollisionInfo info;
    // Preset to the level so the test sees it cleared when the rider is reported.
    info.Model = Model(0);
    Vec3d out;
    ASSERT_TRUE(Trace_ActorsCollision(World(), Model(c_Lift), &up, &info, &out));
    EXPECT_EQ(info.Actor, rider);
    EXPECT_EQ(info.Model, nullptr);
    // The lift's 10 up plus the 0.1 gap.
    ExpectVec(out, {0, 10.1f, 0}, "displacement of the rider");

    Xform down;
    Xform_SetIdentity(&down);
    Xform_SetTranslation(&down, 0, -10, 0);
    // Moving down takes the lift away from the rider, so no actor is reported and the field is
    // cleared.
    EXPECT_FALSE(Trace_ActorsCollision(World(), Model(c_Lift), &down, &info, &out));
    EXPECT_EQ(info.Actor, nullptr);
}

struct ContentsCase
{
    const char* Name;
    Vec3d Pos;
    uint32_t Flags;
    bool Found;
    uint32_t Contents;
    int Model; // -1: none
};

TEST_F(TraceTest_, ContentsQueriesReportTheLeafContents)
{
    Move(c_Lift, 0, 64, 0); // raised: the lift is at y 64..80
    // The probe box reaches 4 below its centre: at y 2 it dips to -2 into the floor, and at y 4 it
    // only rests on it.
    const Vec3d mins = {-4, -4, -4}, maxs = {4, 4, 4};
    const ContentsCase cases[] = {
        {"open room", {128, 64, 128}, c_Models, false, 0, -1},
        {"inside the west wall", {-50, 64, 128}, c_Models, true, 1, 0},
        {"box reaching into the floor", {128, 2, 128}, c_Models, true, 1, 0},
        {"box resting on the floor", {128, 4, 128}, c_Models, false, 0, -1},
        {"in the closed door", {320, 48, 128}, c_Models, true, 1, c_Door},
        {"in the door, models after the first skipped", {320, 48, 128}, c_Models | GE_COLLIDE_NO_SUB_MODELS, false,
         0, -1},
        {"in the raised lift", {480, 72, 96}, c_Models, true, 1, c_Lift},
        {"where the lift stood", {480, 8, 96}, c_Models, false, 0, -1},
        {"no model flag", {-50, 64, 128}, 0, false, 0, -1},
    };
    for (const ContentsCase& c : cases)
    {
        geContents contents;
        // Preset so that a miss is seen to write 0.
        contents.Contents = 77;
        ASSERT_EQ(Trace_GetContents(World(), &c.Pos, &mins, &maxs, c.Flags, 0, nullptr, nullptr, &contents), c.Found)
            << c.Name;
        EXPECT_EQ(contents.Contents, c.Contents) << c.Name;
        EXPECT_EQ(contents.Model, c.Model < 0 ? nullptr : Model(c.Model)) << c.Name;
        EXPECT_EQ(contents.Actor, nullptr) << c.Name;
        EXPECT_EQ(contents.Mesh, nullptr) << c.Name;
    }
}

TEST_F(TraceTest_, ActorsAreHitThroughTheirBoxes)
{
    const ExtentBox box = {{100, 0, 100}, {140, 64, 140}};
    // The flags include the collide bit 8, and user flag 1 is what the queries below ask for.
    geActor* actor = AddActor(box, c_Collide | 1, 1);
    const Vec3d start = {20, 32, 120}, end = {300, 32, 120};
    const Vec3d mins = {-8, -8, -8}, maxs = {8, 8, 8};

    geCollisionInfo info;
    // A ray meets the actor with a box of -1..1.
    ASSERT_TRUE(Trace_WorldCollision(World(), nullptr, nullptr, &start, &end, c_Solid, c_Models | c_Actors, 1,
                                     nullptr, nullptr, &info));
    EXPECT_EQ(info.Actor, actor);
    EXPECT_EQ(info.Model, nullptr);
    // The ray is widened to a -1..1 box, so it stops at 100 - 1 = 99; 79 of the 280 units from x
    // 20 to 300 give the ratio checked below.
    ExpectVec(info.Impact, {99, 32, 120}, "ray at the actor");
    ExpectVec(info.Plane.Normal, {-1, 0, 0}, "actor face");
    EXPECT_NEAR(info.Plane.Dist, -99.0f, 1e-3f);
    EXPECT_NEAR(info.Ratio, 79.0f / 280.0f, 1e-5f);

    ASSERT_TRUE(Trace_WorldCollision(World(), &mins, &maxs, &start, &end, c_Solid, c_Actors, 1, nullptr, nullptr,
                                     &info));
    // A -8..8 box stops 8 short of the actor's face at 100.
    ExpectVec(info.Impact, {92, 32, 120}, "box at the actor");

    // The nearer of actor and wall wins; a start inside the actor's box leaves the wall.
    const Vec3d back = {120, 32, 200}, behind = {120, 32, -100};
    ASSERT_TRUE(Trace_WorldCollision(World(), nullptr, nullptr, &back, &behind, c_Solid, c_Models | c_Actors, 1,
                                     nullptr, nullptr, &info));
    EXPECT_EQ(info.Actor, actor);
    // Heading toward -z, the actor's face at z 140 comes before the wall at 0, and the ray stops 1
    // short of it, at 141.
    ExpectVec(info.Impact, {120, 32, 141}, "actor before the wall");
    const Vec3d inside = {120, 32, 120};
    ASSERT_TRUE(Trace_WorldCollision(World(), nullptr, nullptr, &inside, &behind, c_Solid, c_Models | c_Actors, 1,
                                     nullptr, nullptr, &info));
    EXPECT_EQ(info.Actor, nullptr) << "a start inside the actor's box does not hit it";
    EXPECT_EQ(info.Model, Model(0));

    // Missed: other user flags, no actor flag in the test flags, refused by the callback.
    EXPECT_FALSE(Trace_WorldCollision(World(), nullptr, nullptr, &start, &end, c_Solid, c_Models | c_Actors, 2,
                                      nullptr, nullptr, &info));
    EXPECT_FALSE(Trace_WorldCollision(World(), nullptr, nullptr, &start, &end, c_Solid, c_Models, 1, nullptr,
                                      nullptr, &info));
    // Refuses actors only; models are still traced, and none lies in the way.
    auto refuse = [](World_Model*, geActor* a_Actor, void*) -> int { return a_Actor == nullptr; };
    EXPECT_FALSE(Trace_WorldCollision(World(), nullptr, nullptr, &start, &end, c_Solid, c_Models | c_Actors, 1,
                                      refuse, nullptr, &info));

    // Contents: the actor is found where its box lies.
    geContents contents;
    const Vec3d at = {120, 32, 120};
    ASSERT_TRUE(Trace_GetContents(World(), &at, nullptr, nullptr, c_Actors | c_Models, 1, nullptr, nullptr,
                                  &contents));
    EXPECT_EQ(contents.Actor, actor);
    // An actor found this way reports contents 0.
    EXPECT_EQ(contents.Contents, 0u);
    const Vec3d away = {40, 32, 40};
    EXPECT_FALSE(Trace_GetContents(World(), &away, nullptr, nullptr, c_Actors, 1, nullptr, nullptr, &contents));
}

TEST_F(TraceTest_, AnActorWithoutTheCollideFlagIsNeverHit)
{
    // Flags 1, 2 and 4 but not 8, and every user flag: the actor is still never hit.
    AddActor({{100, 0, 100}, {140, 64, 140}}, 1 | 2 | 4, 0xFFFFFFFF);
    AddActor({{150, 0, 100}, {160, 64, 140}}, c_Collide, 1)->HasBox = false; // no box: skipped too
    const Vec3d start = {20, 32, 120}, end = {200, 32, 120}, at = {120, 32, 120};
    geCollisionInfo info;
    EXPECT_FALSE(Trace_WorldCollision(World(), nullptr, nullptr, &start, &end, 0xFFFFFFFF, c_Actors, 0xFFFFFFFF,
                                      nullptr, nullptr, &info));
    geContents contents;
    EXPECT_FALSE(Trace_GetContents(World(), &at, nullptr, nullptr, c_Actors, 0xFFFFFFFF, nullptr, nullptr,
                                   &contents));
}

TEST_F(TraceTest_, PointInLeafBrushTakesTheSidesFacingOutward)
{
    World_SetWorld(World());
    const int32_t solid = FindLeaf({-50, 64, 128});
    const int32_t room = FindLeaf({128, 64, 128});
    ASSERT_NE(BSP().Leaves[solid].NumSides, 0);
    const Vec3d inWall = {-50, 64, 128}, nearWall = {20, 64, 128}, inRoom = {128, 64, 128};
    EXPECT_TRUE(Trace_PointInLeafBrush(&inWall, solid));
    EXPECT_TRUE(Trace_PointInLeafBrush(&nearWall, solid)) << "within the margin of 25";
    EXPECT_FALSE(Trace_PointInLeafBrush(&inRoom, solid));
    EXPECT_TRUE(Trace_PointInLeafBrush(&inRoom, room));
    // Leaf indices outside 0..NumLeaves - 1 answer false.
    EXPECT_FALSE(Trace_PointInLeafBrush(&inRoom, -1));
    EXPECT_FALSE(Trace_PointInLeafBrush(&inRoom, BSP().NumLeaves));
}

TEST_F(TraceTest_, ThickRayAnswersAtLeavesAndKeepsAPartAtNodes)
{
    World_SetWorld(World());
    const Vec3d a = {128, 64, 128}, b = {128, 64, -50};
    const int32_t solid = FindLeaf({-50, 64, 128});
    const int32_t room = FindLeaf(a);
    // A negative node number names leaf -(n + 1), so these calls start directly at the solid leaf
    // and at the room's leaf.
    EXPECT_TRUE(Trace_ThickRay(-(solid + 1), &a, &b, 2.0f));
    EXPECT_FALSE(Trace_ThickRay(-(room + 1), &a, &b, 2.0f));
    // From the root the call returns false, yet the result kept from the nodes on the way has
    // Found set.
    EXPECT_FALSE(Trace_ThickRay(BSP().Models[0].RootNode, &a, &b, 2.0f));
    Trace_ThickRayResult r = {};
    Trace_GetThickRayResult(&r);
    EXPECT_EQ(r.Found, 1);
    EXPECT_FALSE(Trace_ThickRay(BSP().NumNodes, &a, &b, 2.0f)) << "node out of range";
}

TEST_F(TraceTest_, StatisticsCountQueriesAndContents)
{
    Trace_ClearStatistics();
    const Vec3d a = {128, 64, 128}, wall = {-100, 64, 128}, open = {200, 64, 128};
    geCollisionInfo info;
    geContents contents;
    Trace_WorldCollision(World(), nullptr, nullptr, &a, &wall, c_Solid, c_Models, 0, nullptr, nullptr, &info);
    Trace_WorldCollision(World(), nullptr, nullptr, &a, &open, c_Solid, c_Models, 0, nullptr, nullptr, &info);
    Trace_GetContents(World(), &a, nullptr, nullptr, c_Models, 0, nullptr, nullptr, &contents);
    int32_t counters[3];
    Trace_GetStatistics(counters);
    // After two collision queries, one of them a hit, and one contents query, the three counters
    // read 1, 2 and 1.
    EXPECT_EQ(counters[0], 1);
    EXPECT_EQ(counters[1], 2);
    EXPECT_EQ(counters[2], 1);
    Trace_ClearStatistics();
    Trace_GetStatistics(counters);
    EXPECT_EQ(counters[0] + counters[1] + counters[2], 0);
}

TEST_F(TraceTest_, TheEmptyWorldIsOneOpenLeaf)
{
    // geWorld_Create(nullptr) gives a world with no level data, which every query misses even with
    // all contents bits set.
    std::unique_ptr<geWorld, WorldDeleter> empty(geWorld_Create(nullptr));
    ASSERT_NE(empty, nullptr);
    const Vec3d a = {0, 0, 0}, b = {900, -900, 500};
    const Vec3d mins = {-8, -8, -8}, maxs = {8, 8, 8};
    geCollisionInfo info;
    EXPECT_FALSE(Trace_WorldCollision(empty.get(), nullptr, nullptr, &a, &b, 0xFFFFFFFF, c_Models, 0, nullptr,
                                      nullptr, &info));
    EXPECT_FALSE(Trace_WorldCollision(empty.get(), &mins, &maxs, &a, &b, 0xFFFFFFFF, c_Models, 0, nullptr, nullptr,
                                      &info));
    geContents contents;
    EXPECT_FALSE(Trace_GetContents(empty.get(), &a, &mins, &maxs, c_Models, 0, nullptr, nullptr, &contents));
    Vec3d impact;
    EXPECT_FALSE(Trace_RayThroughModels(empty.get(), &a, &b, &impact, nullptr, nullptr, nullptr));
}

TEST_F(TraceTest_, NullArgumentsFailCleanly)
{
    const Vec3d a = {128, 64, 128};
    geCollisionInfo info;
    geContents contents;
    Vec3d out;
    EXPECT_FALSE(Trace_WorldCollision(nullptr, nullptr, nullptr, &a, &a, c_Solid, c_Models, 0, nullptr, nullptr, &info));
    EXPECT_FALSE(Trace_WorldCollision(World(), nullptr, nullptr, nullptr, &a, c_Solid, c_Models, 0, nullptr, nullptr,
                                      &info));
    EXPECT_FALSE(Trace_GetContents(World(), nullptr, nullptr, nullptr, c_Models, 0, nullptr, nullptr, &contents));
    EXPECT_FALSE(Trace_ModelMoveCollision(World(), nullptr, nullptr, nullptr, nullptr, &a, &out));
    // On failure the output still receives the start position.
    ExpectVec(out, a, "position kept");
    // A model that is not part of the world is refused by both move queries.
    World_Model stranger = {};
    Xform x;
    Xform_SetIdentity(&x);
    EXPECT_FALSE(Trace_ModelMoveCollision(World(), &stranger, &x, nullptr, nullptr, &a, &out));
    EXPECT_FALSE(Trace_ActorsCollision(World(), &stranger, &x, &info, &out));
}

} // namespace

struct SweptCase
{
    const char* Name;
    Vec3d Start, End;
    float Best;
    bool Hit;
    float Dist;
    Vec3d Impact, Normal;
};

TEST(TraceSweptBoxTest, MovingBoxAgainstFixedBox)
{
    // The fixed box spans x 5..6 and y, z -1..1. With null mins and maxs the moving point is
    // treated as a -1..1 box: straight on it stops at 5 - 1 = 4 after 4 units, and from x 10 it
    // stops at 6 + 1 = 7 after 3.
    const ExtentBox fixed = {{5, -1, -1}, {6, 1, 1}};
    const SweptCase cases[] = {
        {"straight on", {0, 0, 0}, {10, 0, 0}, 99999, true, 4, {4, 0, 0}, {-1, 0, 0}},
        {"from the far side", {10, 0, 0}, {0, 0, 0}, 99999, true, 3, {7, 0, 0}, {1, 0, 0}},
        {"a nearer hit is known", {0, 0, 0}, {10, 0, 0}, 3, false, 3, {}, {}},
        {"passing above", {0, 5, 0}, {10, 5, 0}, 99999, false, 99999, {}, {}},
        {"stopping short", {0, 0, 0}, {2, 0, 0}, 99999, false, 99999, {}, {}},
        {"grazing the top", {0, 2, 0}, {10, 2, 0}, 99999, true, 4, {4, 2, 0}, {-1, 0, 0}},
    };
    for (const SweptCase& c : cases)
    {
        // best is both input and output. A hit counts only if it is nearer than best, and then
        // replaces it; at y 2 the moving box's bottom, 1, just touches the fixed top and still
        // counts.
        float best = c.Best;
        Vec3d impact = {}, normal = {};
        float planeDist = 0;
        EXPECT_EQ(Trace_SweptBoxVsBox(nullptr, nullptr, &c.Start, &c.End, &fixed, &best, &impact, &normal, &planeDist),
                  c.Hit)
            << c.Name;
        EXPECT_FLOAT_EQ(best, c.Dist) << c.Name;
        if (c.Hit)
        {
            ExpectVec(impact, c.Impact, c.Name);
            ExpectVec(normal, c.Normal, c.Name);
            // planeDist is the impact dotted with the normal: (4, 0, 0) with (-1, 0, 0) gives -4.
            EXPECT_FLOAT_EQ(planeDist, Vec3d_DotProduct(&c.Impact, &c.Normal)) << c.Name;
        }
    }
}

TEST(TraceHullTest, BoxHullIsOpenInsideAndSolidOutside)
{
    GBSP_HullNode nodes[6];
    GBSP_Plane planes[6];
    const Vec3d lo = {0, 0, 0}, hi = {10, 10, 10};
    // Six nodes and six planes, one per face of the box; plane 3 is the x = 10 face, with normal
    // -x and distance -10.
    ASSERT_TRUE(Hull_FromBox(&lo, &hi, nodes, planes));
    EXPECT_EQ(planes[3].Normal.x, -1.0f);
    EXPECT_EQ(planes[3].Dist, -10.0f);
    EXPECT_EQ(nodes[5].Children[0], -2);

    const Vec3d inside = {5, 5, 5}, outside = {-5, 5, 5}, beyond = {20, 5, 5};
    // -2 is the open inside and -1 the solid outside. A negative start node is returned as it is,
    // and node 6, past the array, gives solid.
    EXPECT_EQ(Hull_PointContents(nodes, 6, planes, 6, 0, &inside), -2);
    EXPECT_EQ(Hull_PointContents(nodes, 6, planes, 6, 0, &outside), -1);
    EXPECT_EQ(Hull_PointContents(nodes, 6, planes, 6, -7, &inside), -7);
    EXPECT_EQ(Hull_PointContents(nodes, 6, planes, 6, 6, &inside), -1) << "node out of range";

    Vec3d impact;
    int32_t planeIndex = -1;
    // From the centre toward x 20 the ray leaves through plane 3 at x 10.
    ASSERT_TRUE(Trace_HullRay(nodes, 6, planes, 6, &inside, &beyond, &impact, &planeIndex));
    ExpectVec(impact, {10, 5, 5}, "hull ray");
    EXPECT_EQ(planeIndex, 3);
    EXPECT_FALSE(Trace_HullRay(nodes, 6, planes, 6, &outside, &inside, &impact, &planeIndex))
        << "a start in solid records nothing";

    Xform at;
    Xform_SetIdentity(&at);
    Xform_SetTranslation(&at, 100, 0, 0);
    const Vec3d mins = {-1, -1, -1}, maxs = {1, 1, 1};
    const Vec3d s = {105, 5, 5}, e = {120, 5, 5};
    geCollisionPlane plane;
    // The transform moves the hull to x 100..110, and the 1-unit box going +x from 105 stops at
    // 110 - 1 = 109.
    ASSERT_TRUE(Trace_HullTrace(nodes, 6, planes, 6, &mins, &maxs, &s, &e, &at, &impact, &plane));
    ExpectVec(impact, {109, 5, 5}, "hull box trace");
    ExpectVec(plane.Normal, {-1, 0, 0}, "hull plane");
    EXPECT_NEAR(plane.Dist, -109.0f, 1e-4f);

    // A node that names itself is walked no deeper than the tree limit.
    GBSP_HullNode loop[1] = {{{0, 0}, 0}};
    // The single node names itself as both children.
    EXPECT_FALSE(Trace_HullRay(loop, 1, planes, 6, &outside, &beyond, &impact, &planeIndex));
    EXPECT_EQ(Hull_PointContents(loop, 1, planes, 6, 0, &inside), -1);
}
