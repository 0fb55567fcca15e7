// Whole-frame pictures of an actor from the actor writer, walking in a world
// from the level writer and drawn by the software driver: where its bones
// project, lit, hidden by walls, and clipped at the screen edge and near plane.
#include "WorldRenderHarness.h"

#include "Actor.h"
#include "ActorDef.h"
#include "Camera.h"
#include "Engine.h"
#include "Engine/ErrorLog.h"
#include "Engine/VFile.h"
#include "SoftDrv.h"
#include "World.h"
#include "WorldActor.h"

#include "ActorWriter/ActorFile.h"
#include "ActorWriter/DemoActors.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace WorldHarness;

namespace
{
// A lit room in front of the camera and a second room behind rock to its -z
// side (the rock from z = -32 to 0).
const char* c_Rooms = R"(
ambient 20 20 20
texture stone checker 160 160 160 60 60 60
room 0 0 0 512 256 512 stone
room 0 0 -288 512 256 -32 stone
light 256 200 256 200 200 200 500
light 256 200 -160 200 200 200 500
)";

constexpr float c_EyeX = 256.0f, c_EyeY = 40.0f, c_EyeZ = 480.0f;

class WorldActorShot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ErrorLog_Clear();
        WorldActor_Install();
        geEngine_SetRenderFlagWord(GE_RENDER_LIGHTMAPPED_FACES | GE_RENDER_ACTORS);

        // The box figure, written to memory and read back by the engine.
        std::vector<uint8_t> file = ActorWriter::BuildBoxActor().Write();
        VFile_MemoryBlock block = {file.data(), static_cast<int32_t>(file.size())};
        geVFile* in = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
        ASSERT_NE(in, nullptr);
        Def = geActorDef_CreateFromFile(in);
        geVFile_Close(in);
        ASSERT_NE(Def, nullptr);
        Walk = geActorDef_GetMotionByName(Def, "Walk");
        ASSERT_NE(Walk, nullptr);

        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(CompileLevel(c_Rooms, bytes, error)) << error;
        World = CreateWorld(bytes);
        ASSERT_NE(World, nullptr);
        Shot = std::make_unique<Session>();
        ASSERT_TRUE(Shot->Start(Base::Soft, World));
        Shot->Look(LookFrom(c_EyeX, c_EyeY, c_EyeZ, 0.0f)); // along -z
    }

    void TearDown() override
    {
        if (Actor != nullptr)
        {
            geWorld_RemoveActor(World, Actor);
            geActor_Destroy(&Actor);
        }
        if (Light != nullptr)
            geWorld_RemoveLight(World, Light);
        Shot.reset(); // the engine lets go of the world first
        if (World != nullptr)
            geWorld_Free(World);
        if (Def != nullptr)
            geActorDef_Destroy(&Def);
        geEngine_SetRenderFlagWord(0);
        WorldActor_Uninstall();
    }

    // The actor walking at a place (feet there, facing +z), a quarter into its step.
    void Place(float a_X, float a_Y, float a_Z)
    {
        if (Actor == nullptr)
        {
            Actor = geActor_Create(Def);
            ASSERT_NE(Actor, nullptr);
            ASSERT_TRUE(geWorld_AddActor(World, Actor, GE_ACTOR_RENDER_NORMAL | GE_ACTOR_COLLIDE, 1));
        }
        Xform root;
        Xform_SetIdentity(&root);
        root.Translation = {a_X, a_Y, a_Z};
        ASSERT_TRUE(geActor_SetPose(Actor, Walk, 0.3f, &root));
    }

    // The screen point of a point in a bone's space.
    Vec3d Screen(const char* a_Bone, const Vec3d& a_Local)
    {
        Xform bone;
        EXPECT_TRUE(geActor_GetBoneTransform(Actor, a_Bone, &bone));
        Vec3d world, screen;
        Xform_Transform(&bone, &a_Local, &world);
        Camera_TransformAndProject(Shot->Camera, &world, &screen);
        return screen;
    }

    // The whole picture of one frame.
    std::vector<uint32_t> Frame()
    {
        EXPECT_TRUE(Shot->Frame());
        const uint32_t* pixels = nullptr;
        int32_t w = 0, h = 0;
        EXPECT_TRUE(SoftDriver_GetFramebuffer(&pixels, &w, &h));
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);
        if (pixels == nullptr)
            return {};
        return std::vector<uint32_t>(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h));
    }

    // The same frame without the actor in the world.
    std::vector<uint32_t> FrameWithoutActor()
    {
        EXPECT_TRUE(geWorld_SetActorFlags(World, Actor, 0));
        std::vector<uint32_t> picture = Frame();
        EXPECT_TRUE(geWorld_SetActorFlags(World, Actor, GE_ACTOR_RENDER_NORMAL | GE_ACTOR_COLLIDE));
        return picture;
    }

    static double Brightness(uint32_t a_Pixel)
    {
        return (((a_Pixel >> 16) & 255) + ((a_Pixel >> 8) & 255) + (a_Pixel & 255)) / 3.0;
    }

    geActorDef* Def = nullptr;
    geMotion* Walk = nullptr;
    geActor* Actor = nullptr;
    geWorld* World = nullptr;
    geLight* Light = nullptr;
    std::unique_ptr<Session> Shot;
};

size_t At(int a_X, int a_Y)
{
    return static_cast<size_t>(a_Y) * 640 + static_cast<size_t>(a_X);
}
} // namespace

TEST_F(WorldActorShot, TheActorIsDrawnLitWhereItsBonesProject)
{
    ASSERT_NO_FATAL_FAILURE(Place(256.0f, 0.0f, 300.0f));
    const std::vector<uint32_t> with = Frame();
    const std::vector<uint32_t> without = FrameWithoutActor();
    ASSERT_EQ(with.size(), without.size());
    ASSERT_EQ(with.size(), size_t{640 * 480});

    // The middle of each box (root, trunk, head) shows the actor, not the room.
    const struct
    {
        const char* Bone;
        Vec3d Middle;
    } boxes[] = {{"Root", {0, 4, 0}}, {"Body", {0, 16, 0}}, {"Head", {0, 8, 0}}};
    for (const auto& box : boxes)
    {
        const Vec3d s = Screen(box.Bone, box.Middle);
        SCOPED_TRACE(box.Bone);
        ASSERT_GT(s.x, 0.0f);
        ASSERT_LT(s.x, 639.0f);
        ASSERT_GT(s.y, 0.0f);
        ASSERT_LT(s.y, 479.0f);
        const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
        EXPECT_NE(with[At(x, y)], without[At(x, y)]);
        EXPECT_GT(Brightness(with[At(x, y)]), 10.0); // lit, not black
    }
    // Far from it, the room alone.
    EXPECT_EQ(with[At(20, 240)], without[At(20, 240)]);
    EXPECT_EQ(with[At(620, 240)], without[At(620, 240)]);

    // A dynamic light just in front of the trunk makes it brighter.
    const Vec3d trunk = Screen("Body", {0, 16, 0});
    double before = 0.0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            before += Brightness(with[At(static_cast<int>(trunk.x) + dx, static_cast<int>(trunk.y) + dy)]);
    Light = geWorld_AddLight(World);
    ASSERT_NE(Light, nullptr);
    Xform body;
    ASSERT_TRUE(geActor_GetBoneTransform(Actor, "Body", &body));
    const Vec3d lamp{body.Translation.x, body.Translation.y + 16.0f, body.Translation.z + 40.0f};
    const float white[4] = {255.0f, 255.0f, 255.0f, 255.0f};
    ASSERT_TRUE(geWorld_SetLightAttributes(World, Light, &lamp, white, 200.0f, 0));
    const std::vector<uint32_t> lit = Frame();
    double after = 0.0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            after += Brightness(lit[At(static_cast<int>(trunk.x) + dx, static_cast<int>(trunk.y) + dy)]);
    EXPECT_GT(after, before * 1.2 + 25.0 * 10.0);
}

TEST_F(WorldActorShot, WallsAndFloorsHideWhatIsBehindThem)
{
    // In the far room, straight ahead: the rock and the near room's wall lie
    // between it and the eye, and its box is inside the view.
    ASSERT_NO_FATAL_FAILURE(Place(256.0f, 0.0f, -160.0f));
    const Vec3d trunk = Screen("Body", {0, 16, 0});
    ASSERT_GT(trunk.x, 0.0f);
    ASSERT_LT(trunk.x, 639.0f);
    ASSERT_GT(trunk.y, 0.0f);
    ASSERT_LT(trunk.y, 479.0f);
    const std::vector<uint32_t> with = Frame();
    const std::vector<uint32_t> without = FrameWithoutActor();
    ASSERT_EQ(with.size(), size_t{640 * 480});
    EXPECT_EQ(with, without);

    // Brought into the near room on the same line of sight it shows there.
    ASSERT_NO_FATAL_FAILURE(Place(256.0f, 0.0f, 300.0f));
    const Vec3d nearTrunk = Screen("Body", {0, 16, 0});
    const std::vector<uint32_t> seen = Frame();
    const int x = static_cast<int>(nearTrunk.x), y = static_cast<int>(nearTrunk.y);
    EXPECT_NE(seen[At(x, y)], without[At(x, y)]);

    // Sunk into the floor up to its trunk: the floor, drawn first, still
    // covers the feet by depth, while the head stays in sight.
    ASSERT_NO_FATAL_FAILURE(Place(256.0f, -24.0f, 300.0f));
    const Vec3d feet = Screen("Root", {0, 4, 0});
    const Vec3d head = Screen("Head", {0, 8, 0});
    const std::vector<uint32_t> sunk = Frame();
    const std::vector<uint32_t> floor = FrameWithoutActor();
    const int fx = static_cast<int>(feet.x), fy = static_cast<int>(feet.y);
    const int hx = static_cast<int>(head.x), hy = static_cast<int>(head.y);
    ASSERT_GT(fy, 240);
    ASSERT_LT(fy, 480);
    EXPECT_EQ(sunk[At(fx, fy)], floor[At(fx, fy)]);
    EXPECT_NE(sunk[At(hx, hy)], floor[At(hx, hy)]);
}

TEST_F(WorldActorShot, AnActorAcrossTheLeftEdgeAndTheNearPlaneIsClipped)
{
    // Its left half beyond the left edge of the view and its box reaching
    // from in front of the eye to behind it.
    ASSERT_NO_FATAL_FAILURE(Place(c_EyeX - 24.0f, 0.0f, c_EyeZ - 6.0f));
    const std::vector<uint32_t> with = Frame();
    const std::vector<uint32_t> without = FrameWithoutActor();
    ASSERT_EQ(with.size(), size_t{640 * 480});
    ASSERT_EQ(without.size(), with.size());

    // The edge column shows the actor over a good stretch of rows, and the
    // right side of the screen is the room alone.
    int edge = 0, right = 0;
    for (int y = 0; y < 480; ++y)
    {
        edge += with[At(0, y)] != without[At(0, y)] ? 1 : 0;
        right += with[At(639, y)] != without[At(639, y)] ? 1 : 0;
    }
    EXPECT_GT(edge, 100);
    EXPECT_EQ(right, 0);
}
