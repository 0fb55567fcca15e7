// Test fixtures of the actor tests: a small body (two bones, one triangle)
// and a leaf motion with events, built through the engine's own builders,
// with the transforms they are expected to give.
#pragma once

#include "ActorTestFiles.h"
#include "Body.h"
#include "Engine/Quat.h"
#include "Motion.h"
#include "Path.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ActorFixture
{

constexpr float kPi = 3.14159265358979f;

// "Root" hangs 1 unit along x from the root joint, "Arm" 10 units above "Root".
inline const Vec3d kRootOffset = {1.0f, 0.0f, 0.0f};
inline const Vec3d kArmOffset = {0.0f, 10.0f, 0.0f};
// The triangle: two corners on "Root", one on "Arm", facing +z.
inline const Vec3d kCorner0 = {0.0f, 0.0f, 0.0f};
inline const Vec3d kCorner1 = {2.0f, 0.0f, 0.0f};
inline const Vec3d kCorner2 = {0.0f, 5.0f, 0.0f};

inline Xform Rotation(float a_X, float a_Y, float a_Z, float a_Angle)
{
    const Vec3d axis = {a_X, a_Y, a_Z};
    Quat q;
    Quat_SetFromAxisAngle(&q, &axis, a_Angle);
    Xform x;
    Quat_ToMatrix(&q, &x);
    return x;
}

inline Xform Translation(const Vec3d& a_T)
{
    Xform x;
    Xform_SetIdentity(&x);
    x.Translation = a_T;
    return x;
}

inline geBody* MakeSmallBody()
{
    geBody* body = geBody_Create();
    EXPECT_NE(body, nullptr);
    const Xform root = Translation(kRootOffset);
    const Xform arm = Translation(kArmOffset);
    int index = -2;
    EXPECT_TRUE(geBody_AddBone(body, -1, "Root", &root, &index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(geBody_AddBone(body, 0, "Arm", &arm, &index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(geBody_AddMaterial(body, "Red", nullptr, 255.0f, 0.0f, 0.0f, &index));
    const Vec3d n = {0.0f, 0.0f, 1.0f};
    EXPECT_TRUE(geBody_AddFace(body, &kCorner0, &n, 0.0f, 0.0f, 0, &kCorner1, &n, 1.0f, 0.0f, 0, &kCorner2, &n, 0.0f,
                               1.0f, 1, 0));
    const Vec3d min = {-1.0f, -1.0f, -1.0f}, max = {3.0f, 16.0f, 1.0f};
    geBody_SetBoundingBox(body, -1, &min, &max);
    return body;
}

// "Root" turns 90 degrees about y and moves 4 units along x over one
// second; "Arm" turns 90 degrees about z. Both hold after the last key.
inline float Angle(float a_Time)
{
    const float t = a_Time < 0.0f ? 0.0f : (a_Time > 1.0f ? 1.0f : a_Time);
    return 0.5f * kPi * t;
}

inline Vec3d RootMotionTranslation(float a_Time)
{
    const float t = a_Time < 0.0f ? 0.0f : (a_Time > 1.0f ? 1.0f : a_Time);
    return {4.0f * t, 0.0f, 0.0f};
}

inline geMotion* MakeWaveMotion(const char* a_FirstName = "Root", const char* a_SecondName = "Arm")
{
    geMotion* motion = geMotion_Create(1);
    EXPECT_TRUE(geMotion_SetName(motion, "Wave"));
    gePath* root = gePath_Create(GE_PATH_INTERPOLATE_LINEAR, GE_PATH_INTERPOLATE_SLERP, 0);
    gePath* arm = gePath_Create(GE_PATH_INTERPOLATE_LINEAR, GE_PATH_INTERPOLATE_SLERP, 0);
    for (float time : {0.0f, 1.0f})
    {
        Xform key = Rotation(0, 1, 0, Angle(time));
        key.Translation = RootMotionTranslation(time);
        EXPECT_TRUE(gePath_AddKey(root, GE_PATH_ALL_CHANNELS, time, &key));
        key = Rotation(0, 0, 1, Angle(time));
        EXPECT_TRUE(gePath_AddKey(arm, GE_PATH_ALL_CHANNELS, time, &key));
    }
    EXPECT_TRUE(geMotion_AddPath(motion, root, a_FirstName, nullptr));
    EXPECT_TRUE(geMotion_AddPath(motion, arm, a_SecondName, nullptr));
    gePath_Destroy(&root);
    gePath_Destroy(&arm);
    EXPECT_TRUE(geMotion_InsertEvent(motion, 0.25f, "step"));
    EXPECT_TRUE(geMotion_InsertEvent(motion, 0.75f, "clap"));
    return motion;
}

// A motion that holds both bones still at their rest transforms.
inline geMotion* MakeHoldMotion()
{
    geMotion* motion = geMotion_Create(1);
    EXPECT_TRUE(geMotion_SetName(motion, "Hold"));
    for (const char* name : {"Root", "Arm"})
    {
        gePath* path = gePath_Create(GE_PATH_INTERPOLATE_LINEAR, GE_PATH_INTERPOLATE_SLERP, 0);
        Xform key;
        Xform_SetIdentity(&key);
        EXPECT_TRUE(gePath_AddKey(path, GE_PATH_ALL_CHANNELS, 0.0f, &key));
        EXPECT_TRUE(geMotion_AddPath(motion, path, name, nullptr));
        gePath_Destroy(&path);
    }
    return motion;
}

// World(Root) = Attach(Root) * Motion(Root); World(Arm) = World(Root) * Attach(Arm) * Motion(Arm).
inline Xform ExpectedRoot(float a_Time)
{
    Xform motion = Rotation(0, 1, 0, Angle(a_Time));
    motion.Translation = RootMotionTranslation(a_Time);
    const Xform attach = Translation(kRootOffset);
    Xform world;
    Xform_Multiply(&attach, &motion, &world);
    return world;
}

inline Xform ExpectedArm(float a_Time)
{
    const Xform root = ExpectedRoot(a_Time);
    const Xform attach = Translation(kArmOffset);
    const Xform motion = Rotation(0, 0, 1, Angle(a_Time));
    Xform local, world;
    Xform_Multiply(&attach, &motion, &local);
    Xform_Multiply(&root, &local, &world);
    return world;
}

inline void ExpectXformNear(const Xform& a_Actual, const Xform& a_Expected, float a_Tolerance = 1e-4f)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(a_Actual.M[i], a_Expected.M[i], a_Tolerance) << "matrix element " << i;
    EXPECT_NEAR(a_Actual.Translation.x, a_Expected.Translation.x, a_Tolerance);
    EXPECT_NEAR(a_Actual.Translation.y, a_Expected.Translation.y, a_Tolerance);
    EXPECT_NEAR(a_Actual.Translation.z, a_Expected.Translation.z, a_Tolerance);
}

inline void ExpectVecNear(const Vec3d& a_Actual, const Vec3d& a_Expected, float a_Tolerance = 1e-4f)
{
    EXPECT_NEAR(a_Actual.x, a_Expected.x, a_Tolerance);
    EXPECT_NEAR(a_Actual.y, a_Expected.y, a_Tolerance);
    EXPECT_NEAR(a_Actual.z, a_Expected.z, a_Tolerance);
}

} // namespace ActorFixture
