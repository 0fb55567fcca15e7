// Paths: keys in two channels, sampling with clamped and looped ends, and
// the binary and text path files (all three text versions).
#include "ActorTestFiles.h"
#include "Path.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ActorTest;

namespace
{
// Builds a key transform with a rotation of a_YAngle radians about y and the given translation, so
// one Xform feeds both channels.
Xform Key(float a_YAngle, float a_X, float a_Y, float a_Z)
{
    Xform x;
    Xform_SetYRotation(&x, a_YAngle);
    Vec3d_Set(&x.Translation, a_X, a_Y, a_Z);
    return x;
}

// The expected rotation-channel value for an angle about y, built the same way as in Key, so
// samples are compared as quaternions rather than matrices.
Quat YRotation(float a_Angle)
{
    const Vec3d axis = {0, 1, 0};
    Quat q;
    Quat_SetFromAxisAngle(&q, &axis, a_Angle);
    return q;
}

// Samples both channels at a_Time, checks the quaternion with Quat_Compare and each translation
// axis with EXPECT_NEAR; a failure prints the time and the sampled quaternion in W X Y Z order.
void ExpectSample(gePath* a_Path, float a_Time, const Quat& a_Rotation, const Vec3d& a_Translation,
                  float a_Tolerance = 1e-5f)
{
    Quat q;
    Vec3d v;
    gePath_SampleChannels(a_Path, a_Time, &q, &v);
    EXPECT_TRUE(Quat_Compare(&q, &a_Rotation, a_Tolerance))
        << "t " << a_Time << ": " << q.W << " " << q.X << " " << q.Y << " " << q.Z;
    EXPECT_NEAR(v.x, a_Translation.x, a_Tolerance) << "t " << a_Time;
    EXPECT_NEAR(v.y, a_Translation.y, a_Tolerance) << "t " << a_Time;
    EXPECT_NEAR(v.z, a_Translation.z, a_Tolerance) << "t " << a_Time;
}

// Keys at 0, 1, 2: rotation about y by 0, 1, 0.5 and x = 0, 10, 4 (linear channels).
gePath* ThreeKeyPath(int a_Looped)
{
    // Translation interpolates linearly and rotation by slerp; a_Looped chooses clamped or wrapped
    // ends for the extent from 0 to 2.
    gePath* path = gePath_Create(GE_PATH_INTERPOLATE_LINEAR, GE_PATH_INTERPOLATE_SLERP, a_Looped);
    const Xform k0 = Key(0.0f, 0, 0, 0), k1 = Key(1.0f, 10, 0, 0), k2 = Key(0.5f, 4, 0, 0);
    EXPECT_TRUE(gePath_AddKey(path, GE_PATH_ALL_CHANNELS, 0.0f, &k0));
    EXPECT_TRUE(gePath_AddKey(path, GE_PATH_ALL_CHANNELS, 1.0f, &k1));
    EXPECT_TRUE(gePath_AddKey(path, GE_PATH_ALL_CHANNELS, 2.0f, &k2));
    return path;
}

// Reads a gePath from in-memory bytes or text through gePath_CreateFromFile; a null result means
// the load failed.
const FileLoader<gePath> Load{gePath_CreateFromFile};

// Translation keys (linear) x = 1 at 0 and x = 3 at 2; one slerp rotation key.
const Bytes kGoldenBinary = Builder()
                                .U32(0x10010000u | 3u | (4u << 2) | (0u << 9))
                                .I32(8 + 8 + 24)
                                .U32(0x00000000)
                                .I32(2)
                                .F32(0.0f)
                                .F32(2.0f)
                                .F32(1)
                                .F32(0)
                                .F32(0)
                                .F32(3)
                                .F32(0)
                                .F32(0)
                                .I32(8 + 4 + 16)
                                .U32(0x00010000)
                                .I32(1)
                                .F32(0.0f)
                                .F32(0)
                                .F32(0)
                                .F32(1)
                                .F32(0)
                                .Data();
} // namespace

TEST(Path, SamplingClampsAtBothEnds)
{
    // The path is not looped, so any time before 0 samples the first key and any time after 2
    // samples the last.
    gePath* path = ThreeKeyPath(0);
    ExpectSample(path, -3.0f, YRotation(0.0f), {0, 0, 0});
    // Halfway between keys 0 and 1: x = (0 + 10) / 2 = 5, and the slerped angle is 0.5.
    ExpectSample(path, 0.5f, YRotation(0.5f), {5, 0, 0});
    ExpectSample(path, 1.0f, YRotation(1.0f), {10, 0, 0});
    // Halfway between keys 1 and 2: x = 10 + 0.5 * (4 - 10) = 7, and the angle is 1 + 0.5 * (0.5 -
    // 1) = 0.75.
    ExpectSample(path, 1.5f, YRotation(0.75f), {7, 0, 0});
    ExpectSample(path, 0.25f, YRotation(0.25f), {2.5f, 0, 0}); // back to an earlier pair
    ExpectSample(path, 2.0f, YRotation(0.5f), {4, 0, 0});
    ExpectSample(path, 9.0f, YRotation(0.5f), {4, 0, 0});
    Xform x;
    // gePath_Sample fills a whole Xform; at a key time the first nine entries of M, the rotation
    // part, must equal the key's matrix.
    gePath_Sample(path, 1.0f, &x);
    Xform expected = Key(1.0f, 10, 0, 0);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(x.M[i], expected.M[i], 1e-5f);
    // Destroy takes the pointer's address and nulls it once the path is freed.
    gePath_Destroy(&path);
    EXPECT_EQ(path, nullptr);
}

TEST(Path, LoopedSamplingWrapsIntoTheExtent)
{
    // With looping the extent from 0 to 2 repeats, so a time maps to the same offset inside it:
    // 4.25 becomes 0.25, which gives x = 2.5 and angle 0.25.
    gePath* path = ThreeKeyPath(1);
    ExpectSample(path, 2.5f, YRotation(0.5f), {5, 0, 0});  // as at 0.5
    ExpectSample(path, -0.5f, YRotation(0.75f), {7, 0, 0}); // as at 1.5
    ExpectSample(path, 4.25f, YRotation(0.25f), {2.5f, 0, 0});
    ExpectSample(path, 2.0f, YRotation(0.0f), {0, 0, 0});   // the end is the start again
    gePath_Destroy(&path);
}

TEST(Path, LoopedSingleKeySamplesItsKeyAtAnyTime)
{
    // Hermite translation and squad rotation with a single key: there is no neighbour to blend
    // with, so every time, before, on or after the key, returns the key, even with looping on.
    gePath* path = gePath_Create(GE_PATH_INTERPOLATE_HERMITE, GE_PATH_INTERPOLATE_SQUAD, 1);
    const Xform k = Key(0.3f, 1, 2, 3);
    ASSERT_TRUE(gePath_AddKey(path, GE_PATH_ALL_CHANNELS, 1.0f, &k));
    for (float t : {-5.0f, 0.0f, 1.0f, 1.5f, 100.0f})
        ExpectSample(path, t, YRotation(0.3f), {1, 2, 3});
    gePath_Destroy(&path);
}

TEST(Path, TranslationOnlySamplesTheIdentityRotation)
{
    // Only the translation channel gets a key, so the empty rotation channel samples as the
    // identity quaternion.
    gePath* path = gePath_Create(GE_PATH_INTERPOLATE_LINEAR, GE_PATH_INTERPOLATE_LINEAR, 0);
    const Xform k = Key(1.0f, 4, 5, 6);
    ASSERT_TRUE(gePath_AddKey(path, GE_PATH_TRANSLATION_CHANNEL, 0.5f, &k));
    ExpectSample(path, 0.7f, Quat{1, 0, 0, 0}, {4, 5, 6});
    float start, end;
    // Extents come only from channels that hold keys, here the one translation key, so start and
    // end are both 0.5.
    ASSERT_TRUE(gePath_GetTimeExtents(path, &start, &end));
    EXPECT_EQ(start, 0.5f);
    EXPECT_EQ(end, 0.5f);
    // A path with no keys reports no extents but can still be sampled: identity rotation and zero
    // translation.
    gePath* empty = gePath_Create(0, 0, 0);
    EXPECT_FALSE(gePath_GetTimeExtents(empty, &start, &end));
    ExpectSample(empty, 1.0f, Quat{1, 0, 0, 0}, {0, 0, 0});
    gePath_Destroy(&path);
    gePath_Destroy(&empty);
    // Interpolation kinds a channel does not accept make gePath_Create return null.
    EXPECT_EQ(gePath_Create(5, 0, 0), nullptr);
    EXPECT_EQ(gePath_Create(0, 1, 0), nullptr);
}

TEST(Path, KeyOperations)
{
    gePath* path = ThreeKeyPath(0);
    const Xform same = Key(0.0f, 1, 1, 1);
    // Both channels already hold a key at time 1, so another key there is refused and the counts
    // stay at 3.
    EXPECT_FALSE(gePath_AddKey(path, GE_PATH_ALL_CHANNELS, 1.0f, &same));
    EXPECT_EQ(gePath_GetKeyCount(path, GE_PATH_ROTATION_CHANNEL), 3);
    // A rotation key goes in, the translation key is refused: the rotation key is taken back.
    const Xform extra = Key(0.0f, 0, 0, 0);
    // Only translation gets a key at 3; this sets up the partial failure on the next line.
    ASSERT_TRUE(gePath_AddKey(path, GE_PATH_TRANSLATION_CHANNEL, 3.0f, &extra));
    EXPECT_FALSE(gePath_AddKey(path, GE_PATH_ALL_CHANNELS, 3.0f, &extra));
    // After the failed add, rotation is back to 3 keys and translation keeps the 4 it had.
    EXPECT_EQ(gePath_GetKeyCount(path, GE_PATH_ROTATION_CHANNEL), 3);
    EXPECT_EQ(gePath_GetKeyCount(path, GE_PATH_TRANSLATION_CHANNEL), 4);
    float start, end;
    ASSERT_TRUE(gePath_GetTimeExtents(path, &start, &end));
    // The extent ends at the latest key over both channels: 3 from translation, although rotation
    // stops at 2.
    EXPECT_EQ(end, 3.0f);

    // Time lookups match within a small tolerance: 1.000005 finds index 1, 1.1 finds nothing, and
    // a time before every key gives -1.
    EXPECT_EQ(gePath_FindKey(path, GE_PATH_TRANSLATION_CHANNEL, 1.000005f), 1);
    EXPECT_EQ(gePath_FindKey(path, GE_PATH_TRANSLATION_CHANNEL, 1.1f), -1);
    EXPECT_EQ(gePath_FindKey(path, GE_PATH_ROTATION_CHANNEL, -1.0f), -1);
    float time;
    Xform x;
    // Reading one channel fills the other half of the Xform with identity: the translation key
    // comes back with an identity rotation (M[0] = 1), and the rotation key comes back with zero
    // translation and M[0] = cos(1).
    ASSERT_TRUE(gePath_GetKey(path, 1, GE_PATH_TRANSLATION_CHANNEL, &time, &x));
    EXPECT_EQ(time, 1.0f);
    EXPECT_EQ(x.Translation.x, 10.0f);
    EXPECT_EQ(x.M[0], 1.0f);
    ASSERT_TRUE(gePath_GetKey(path, 1, GE_PATH_ROTATION_CHANNEL, &time, &x));
    EXPECT_NEAR(x.M[0], std::cos(1.0f), 1e-5f);
    EXPECT_EQ(x.Translation.x, 0.0f);
    // Index 3 is past the last of the three rotation keys.
    EXPECT_FALSE(gePath_GetKey(path, 3, GE_PATH_ROTATION_CHANNEL, &time, &x));

    const Xform replaced = Key(-1.0f, -10, 0, 0);
    // Replacing keeps the key's time of 1, so sampling at 1 now gives angle -1 and x = -10.
    ASSERT_TRUE(gePath_ReplaceKey(path, 1, GE_PATH_ALL_CHANNELS, &replaced));
    ExpectSample(path, 1.0f, YRotation(-1.0f), {-10, 0, 0});
    // After removal, rotation holds 0 and 0.5 at times 0 and 2, so the angle at 1 is 0.25.
    // Translation holds x 0, 4, 0 at times 0, 2, 3, so x at 1 is 2.
    ASSERT_TRUE(gePath_RemoveKey(path, 1, GE_PATH_ALL_CHANNELS));
    ExpectSample(path, 1.0f, YRotation(0.25f), {2, 0, 0});
    EXPECT_FALSE(gePath_RemoveKey(path, 2, GE_PATH_ALL_CHANNELS)); // rotation has only 2 keys now
    gePath_Destroy(&path);
}

TEST(Path, CopiesAndReferences)
{
    gePath* path = ThreeKeyPath(1);
    // The copy gets its own keys and loop flag, so later edits to the original do not reach it.
    gePath* copy = gePath_CreateCopy(path);
    ASSERT_NE(copy, nullptr);
    // Raises the reference count so that the next Destroy only drops it.
    gePath_CreateRef(path);
    gePath_Destroy(&path); // drops the reference only
    ASSERT_NE(path, nullptr);
    const Xform k = Key(0.0f, 0, 0, 0);
    // The original stays usable after the first Destroy, and the new key at 5 would stretch its
    // extent but not the copy's.
    ASSERT_TRUE(gePath_AddKey(path, GE_PATH_ALL_CHANNELS, 5.0f, &k));
    ExpectSample(copy, 2.5f, YRotation(0.5f), {5, 0, 0}); // the copy keeps its own keys and loop
    // The second Destroy releases the last reference and nulls the pointer.
    gePath_Destroy(&path);
    EXPECT_EQ(path, nullptr);
    gePath_Destroy(&copy);
}

TEST(Path, HandWrittenBinaryPathsLoad)
{
    // A header word alone loads as a path with no keys in either channel.
    gePath* smallest = Load(Builder().U32(0x10010000).Data());
    ASSERT_NE(smallest, nullptr);
    float start, end;
    EXPECT_FALSE(gePath_GetTimeExtents(smallest, &start, &end));
    const Xform k = Key(0.5f, 1, 2, 3);
    ASSERT_TRUE(gePath_AddKey(smallest, GE_PATH_ALL_CHANNELS, 0.0f, &k)); // takes keys later
    ExpectSample(smallest, 0.0f, YRotation(0.5f), {1, 2, 3});
    gePath_Destroy(&smallest);

    gePath* path = Load(kGoldenBinary);
    ASSERT_NE(path, nullptr);
    // The single rotation key is returned at every time. Translation runs linearly from x 1 at 0
    // to x 3 at 2, giving 2 at time 1, and clamps to 3 at time 5.
    ExpectSample(path, 1.0f, Quat{0, 0, 1, 0}, {2, 0, 0});
    ExpectSample(path, 5.0f, Quat{0, 0, 1, 0}, {3, 0, 0});
    WriteFile out;
    // Writing the path back must reproduce the golden bytes exactly.
    ASSERT_TRUE(gePath_WriteToBinaryFile(path, out.File()));
    EXPECT_EQ(out.Data(), kGoldenBinary);
    gePath_Destroy(&path);
}

TEST(Path, BinaryPathsWithBadBlocksFail)
{
    // A rotation block of an unsupported kind makes the whole load fail.
    Bytes rotationKind3 = Builder().U32(0x10010000u | 1u | (4u << 2)).I32(28).U32(0x00030000).I32(1).F32(0)
                              .F32(1).F32(0).F32(0).F32(0).Data();
    EXPECT_EQ(Load(rotationKind3), nullptr);
    EXPECT_EQ(Load(Builder().U32(0x10020000).Data()), nullptr);           // not a path word
    EXPECT_EQ(Load(Builder().U32(0x10010001).Data()), nullptr);           // rotation keys missing
    // Too short to hold a header word.
    EXPECT_EQ(Load(Builder().Text("PAT").Data()), nullptr);
}

TEST(Path, TruncatedAndFlippedBinaryPathsFailCleanly)
{
    // Counts how many of the altered inputs still load.
    int loaded = 0;
    ExpectRobust(
        kGoldenBinary, kGoldenBinary.size(),
        [](geVFile* a_File) {
            // Each altered input must either fail to load or give a path that survives sampling
            // before, inside and past its keys.
            gePath* path = gePath_CreateFromFile(a_File);
            if (path == nullptr)
                return false;
            Quat q;
            Vec3d v;
            for (float t : {-1.0f, 0.5f, 3.0f})
                gePath_SampleChannels(path, t, &q, &v);
            gePath_Destroy(&path);
            return true;
        },
        &loaded);
    EXPECT_GT(loaded, 0); // flipped key values still make a path
}

TEST(Path, TextFormsOfAllVersionsLoad)
{
    // F2 is also the form gePath_WriteToFile produces, so every version must be written back as
    // exactly this text.
    const std::string f2 = "PATH 0.F2\n"
                           "Rotation 1 4\n"
                           "Keys 2 1 0 0\n"
                           "0.000000 1.000000 0.000000 0.000000 0.000000\n"
                           "2.000000 0.707107 0.000000 0.707107 0.000000\n"
                           "Translation 1 0\n"
                           "Keys 2 0 0 0\n"
                           "0.000000 1.000000 0.000000 0.000000\n"
                           "2.000000 3.000000 0.000000 0.000000\n";
    // F1 drops the second number on channel lines and accepts channel names in any letter case.
    const std::string f1 = "PATH 0.F1\n"
                           "rotation 1\n"
                           "Keys 2 1 0 0\n"
                           "0 1 0 0 0\n"
                           "2 0.707107 0 0.707107 0\n"
                           "TRANSLATION 1\n"
                           "Keys 2 0 0 0\n"
                           "0 1 0 0\n"
                           "2 3 0 0\n";
    // F0 nests a CHNL block in each channel with tagged keys. The two blocks give their lines in
    // different orders, and one key's values wrap onto the next line.
    const std::string f0 = "PATH 0.F0\n"
                           "Looped 0\n"
                           "Rotation 1\n"
                           "CHNL 0.F0\n"
                           "InterpolationType 2\n"
                           "StartTime 0.0\n"
                           "EndTime 2.0\n"
                           "KeyList 2\n"
                           "0.000000 QKFS 1 0 0 0\n"
                           "2.000000 QKFS 0.707107 0 0.707107 0\n"
                           "Translation 1\n"
                           "CHNL 0.F0\n"
                           "KeyList 2\n"
                           "0.0 VKFL 1 0 0\n"
                           "2.0 VKFL\n3 0 0\n"
                           "InterpolationType 0\n"
                           "StartTime 0\n"
                           "EndTime 2\n";
    for (const std::string& text : {f2, f1, f0})
    {
        gePath* path = Load(text);
        ASSERT_NE(path, nullptr) << text;
        // At time 1 the rotation is halfway from the identity to a quarter turn about y, which is
        // an eighth turn. Translation x is halfway from 1 to 3.
        ExpectSample(path, 1.0f, YRotation(3.14159265f / 4), {2, 0, 0});
        WriteFile out;
        ASSERT_TRUE(gePath_WriteToFile(path, out.File()));
        EXPECT_EQ(out.Text(), f2);
        gePath_Destroy(&path);
    }
    // Each text below must be rejected, including an unknown version F3, channels given in the
    // wrong order, and the marked F0 faults.
    const std::string bad[] = {
        "PATH 0.F3\nRotation 0 3\nTranslation 0 0\n",
        "PATH 0.F2\nRotation 1 4\nKeys 1 3 0 0\n0 1 0 0 0\nTranslation 0 0\n",
        "PATH 0.F2\nTranslation 0 0\nRotation 0 3\n",
        "PATH 0.F0\nLooped 0\nRotation 1\nCHNL 0.F0\nKeyList 1\n0 VKFL 1 0 0\n",                   // wrong key tag
        "PATH 0.F0\nLooped 0\nRotation 1\nCHNL 0.F0\nInterpolationType 1\nKeyList 0\n",           // unknown kind
        "PATH 0.F0\nLooped 0\nRotation 1\nCHNL 0.F0\nColour 3\n",                                 // unknown line
        "PATH 0.F0\nLooped 0\nRotation 1\nCHNL 0.F0\nKeyList 2\n0 QKFL 1 0 0 0\n0 QKFL 1 0 0 0\n", // same time
        "PATH 0.F0\nLooped 0\nRotation 1\nCHNL 0.F0\nKeyList 2\n1 QKFL 1 0 0 0\n0 QKFL 1 0 0 0\n", // out of order
        "PATH 0.F0\nLooped 0\nRotation 1\nCHNX 0.F0\n",
    };
    for (const std::string& text : bad)
        EXPECT_EQ(Load(text), nullptr) << text;
}

TEST(Path, BothFormsRoundTripHermiteAndSplineChannels)
{
    // Five keys at times 0.4 * i * i, that is 0, 0.4, 1.6, 3.6 and 6.4, each with its own y angle,
    // x and extra x turn, so both channels carry varied values.
    gePath* path = gePath_Create(GE_PATH_INTERPOLATE_HERMITE, GE_PATH_INTERPOLATE_SQUAD, 1);
    const float angles[] = {0.0f, 0.7f, 1.9f, 2.2f, 0.0f};
    const float xs[] = {0.0f, 2.0f, -1.0f, 5.0f, 0.0f};
    for (int i = 0; i < 5; ++i)
    {
        Xform k = Key(angles[i], xs[i], static_cast<float>(i), 0.5f);
        Xform_RotateX(&k, 0.1f * static_cast<float>(i));
        ASSERT_TRUE(gePath_AddKey(path, GE_PATH_ALL_CHANNELS, 0.4f * static_cast<float>(i * i), &k));
    }
    WriteFile text, binary;
    ASSERT_TRUE(gePath_WriteToFile(path, text.File()));
    ASSERT_TRUE(gePath_WriteToBinaryFile(path, binary.File()));
    gePath* fromText = Load(text.Data());
    gePath* fromBinary = Load(binary.Data());
    ASSERT_NE(fromText, nullptr);
    ASSERT_NE(fromBinary, nullptr);
    // Times from -3 to below 10 reach before, inside and past the looped extent. The binary load
    // must match within 1e-6, and the text load, which stores six decimals, within 2e-4.
    for (float t = -3.0f; t < 10.0f; t += 0.37f)
    {
        Quat q;
        Vec3d v;
        gePath_SampleChannels(path, t, &q, &v);
        ExpectSample(fromBinary, t, q, v, 1e-6f);
        ExpectSample(fromText, t, q, v, 2e-4f);
    }
    gePath_Destroy(&path);
    gePath_Destroy(&fromText);
    gePath_Destroy(&fromBinary);
}
