// Positioned sounds in generated levels: the world's leaves, visibility and
// collision decide how loud a sound is for a listener.
#include "Sound3D.h"
#include "Sound3DWorld.h"
#include "TestLevel.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Two rooms joined by a corridor along their far (z) side: one area, so they
// see each other, but the straight line at z = 64 runs through rock.
const char* c_TwoRooms = R"(
room 0 0 0 256 128 256
corridor 256 0 192 384 128 256
room 384 0 0 640 128 256
)";

constexpr float kMin = 100.0f;

// Volume for a distance with the factor 10.
float Expected(float a_Distance)
{
    if (a_Distance > kMin * 10.0f)
        return 0.0f;
    if (a_Distance < kMin)
        return 1.0f;
    return 1.0f - std::log(a_Distance / kMin) / std::log(10.0f);
}

struct Heard
{
    float Volume = -1.0f, Pan = -1.0f, Frequency = -1.0f;
};

Heard Listen(geWorld* a_World, const Vec3d& a_Listener, const Vec3d& a_Source, bool a_Occlusion = true)
{
    Xform camera;
    Xform_SetIdentity(&camera);
    camera.Translation = a_Listener;
    Heard h;
    if (a_Occlusion)
        geSound3D_GetConfig(a_World, &camera, &a_Source, kMin, 0.0f, &h.Volume, &h.Pan, &h.Frequency);
    else
        Sound3D_GetConfigNoOcclusion(a_World, &camera, &a_Source, kMin, 0.0f, &h.Volume, &h.Pan, &h.Frequency);
    return h;
}

class Sound3DWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        geSound3D_UseWorldQueries();
        geSound3D_SetMaxDistanceFactor(10.0f);
    }
    void TearDown() override { geSound3D_SetWorldQueries(nullptr); }
};
} // namespace

TEST_F(Sound3DWorldTest, RockBetweenRoomsMakesTheSoundFartherAndRockItselfIsUnheard)
{
    geWorld* world = LoadTestLevel(c_TwoRooms);
    ASSERT_NE(world, nullptr);
    const Vec3d listener = {128, 64, 64};

    // Same room, clear line.
    Heard h = Listen(world, listener, {128, 64, 200});
    EXPECT_NEAR(h.Volume, Expected(136.0f), 1e-4f);
    EXPECT_NEAR(h.Pan, 0.0f, 1e-4f);
    EXPECT_NEAR(h.Frequency, 1.0f, 1e-6f);

    // The other room: visible, but the wall between makes 384 count as 576.
    const Vec3d beyond = {512, 64, 64};
    h = Listen(world, listener, beyond);
    EXPECT_NEAR(h.Volume, Expected(576.0f), 1e-4f);
    EXPECT_NEAR(h.Pan, 0.1f, 1e-4f); // straight to the right: sin(atan2(x, 0)) = 1
    EXPECT_NEAR(Listen(world, listener, beyond, false).Volume, Expected(384.0f), 1e-4f);

    // A sound inside the rock lies in a leaf no open leaf sees: silent.
    h = Listen(world, listener, {320, 64, 64});
    EXPECT_EQ(h.Volume, 0.0f);
    EXPECT_NEAR(h.Frequency, 1.0f, 1e-6f);
    geWorld_Free(world);
}

TEST_F(Sound3DWorldTest, ADoorClosesTheAreasAndBlocksTheLineUntilItMoves)
{
    geWorld* world = LoadTestLevel(c_TestLevelDoorBetween);
    ASSERT_NE(world, nullptr);
    geWorld_Model* door = geWorld_GetModel(world, 1);
    ASSERT_NE(door, nullptr);
    const Vec3d listener = {128, 64, 64}, source = {512, 64, 64};

    // Closed: the two areas do not see each other.
    EXPECT_EQ(Listen(world, listener, source).Volume, 0.0f);
    EXPECT_EQ(Listen(world, listener, source, false).Volume, 0.0f);

    // Areas open while the door still stands in the way: heard, but muffled.
    ASSERT_TRUE(geWorld_SetModelAreaOpen(world, door, 1));
    EXPECT_NEAR(Listen(world, listener, source).Volume, Expected(576.0f), 1e-4f);

    // Slid up into the ceiling: a clear line.
    Xform up;
    Xform_SetIdentity(&up);
    up.Translation = {0, 120, 0};
    ASSERT_TRUE(geWorld_SetModelXForm(world, door, &up));
    EXPECT_NEAR(Listen(world, listener, source).Volume, Expected(384.0f), 1e-4f);
    geWorld_Free(world);
}

TEST_F(Sound3DWorldTest, WithoutTheWorldQueriesNothingIsWritten)
{
    geWorld* world = LoadTestLevel(c_TwoRooms);
    ASSERT_NE(world, nullptr);
    geSound3D_SetWorldQueries(nullptr);
    const Heard h = Listen(world, {128, 64, 64}, {128, 64, 200});
    EXPECT_EQ(h.Volume, -1.0f);
    EXPECT_EQ(h.Pan, -1.0f);
    EXPECT_EQ(h.Frequency, -1.0f);
    geWorld_Free(world);
}
