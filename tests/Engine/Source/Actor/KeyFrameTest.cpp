// Time-keyed arrays and quaternion and vector key frames: insertion rules,
// interpolation, derived data, compression and the key-block files.
#include "ActorTestFiles.h"
#include "QKFrame.h"
#include "TKArray.h"
#include "VKFrame.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ActorTest;

namespace
{
// Normalises the axis before building the rotation, so callers may pass an axis such as (0, 1, 1)
// without scaling it; the angle goes through unchanged.
Quat AxisAngle(float a_X, float a_Y, float a_Z, float a_Angle)
{
    Vec3d axis = {a_X, a_Y, a_Z};
    Vec3d_Normalize(&axis);
    Quat q;
    Quat_SetFromAxisAngle(&q, &axis, a_Angle);
    return q;
}

// Compares the components one by one with an absolute tolerance. A quaternion and its negative
// turn by the same amount but count as different here, and the hemisphere case relies on that to
// see which sign came back.
void ExpectQuatNear(const Quat& a_A, const Quat& a_B, float a_Tolerance = 1e-5f)
{
    EXPECT_NEAR(a_A.W, a_B.W, a_Tolerance);
    EXPECT_NEAR(a_A.X, a_B.X, a_Tolerance);
    EXPECT_NEAR(a_A.Y, a_B.Y, a_Tolerance);
    EXPECT_NEAR(a_A.Z, a_B.Z, a_Tolerance);
}

void ExpectVecNear(const Vec3d& a_A, const Vec3d& a_B, float a_Tolerance = 1e-5f)
{
    EXPECT_NEAR(a_A.x, a_B.x, a_Tolerance);
    EXPECT_NEAR(a_A.y, a_B.y, a_Tolerance);
    EXPECT_NEAR(a_A.z, a_B.z, a_Tolerance);
}

// Builds an array whose elements hold only a time. The 4 given to TKArray_Create is the element
// size that the binary form later writes after the count. Every insertion is checked, so a time
// within the key gap of an earlier one fails the calling test.
TKArray* Times(std::initializer_list<float> a_Times)
{
    TKArray* array = TKArray_Create(4);
    for (float t : a_Times)
    {
        int32_t index;
        EXPECT_TRUE(TKArray_Insert(&array, t, &index));
    }
    return array;
}
} // namespace

TEST(TKArray, InsertKeepsOrderAndRefusesKeysWithinTheGap)
{
    TKArray* array = TKArray_Create(4);
    int32_t index = -1;
    // The index reports where the key landed after sorting: 1.0 goes to 0, then 0.0 takes index 0
    // and pushes 1.0 to 1, then 0.5 lands between them at 1.
    ASSERT_TRUE(TKArray_Insert(&array, 1.0f, &index));
    EXPECT_EQ(index, 0);
    ASSERT_TRUE(TKArray_Insert(&array, 0.0f, &index));
    EXPECT_EQ(index, 0);
    ASSERT_TRUE(TKArray_Insert(&array, 0.5f, &index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(TKArray_Insert(&array, 0.000005f, &index)); // within 0.00001 after key 0
    // An exact duplicate is refused just like a near one.
    EXPECT_FALSE(TKArray_Insert(&array, 0.5f, &index));
    EXPECT_FALSE(TKArray_Insert(&array, 0.999995f, &index)); // within 0.00001 before key 2
    // Times that are NaN or infinite are refused as well.
    EXPECT_FALSE(TKArray_Insert(&array, std::nanf(""), &index));
    EXPECT_FALSE(TKArray_Insert(&array, INFINITY, &index));
    // 0.00002 is twice the gap away from key 0 and far from 0.5, so it goes in at index 1 and the
    // array ends with four keys in order.
    EXPECT_TRUE(TKArray_Insert(&array, 0.00002f, &index));
    ASSERT_EQ(TKArray_Count(array), 4);
    const float expected[] = {0.0f, 0.00002f, 0.5f, 1.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(TKArray_ElementTime(array, i), expected[i]);
    TKArray_Destroy(&array);
    // Destroy frees the array and also clears the caller's pointer.
    EXPECT_EQ(array, nullptr);
}

TEST(TKArray, BinarySearchGivesTheKeyAtOrBefore)
{
    // BinarySearch returns the index of the last key at or before the query. For example, 1.99
    // gives 1, a time before the first key gives -1, and a time past the last key gives the last
    // index, 2.
    TKArray* array = Times({0.0f, 1.0f, 2.0f});
    const struct
    {
        float time;
        int32_t index;
    } cases[] = {{-0.5f, -1}, {0.0f, 0}, {0.5f, 0}, {1.0f, 1}, {1.99f, 1}, {2.0f, 2}, {7.0f, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(TKArray_BinarySearch(array, c.time), c.index) << c.time;
    TKArray_Destroy(&array);
}

TEST(TKArray, DeleteMovesLaterElementsDown)
{
    TKArray* array = Times({0.0f, 1.0f, 2.0f});
    // Deleting index 1 of {0, 1, 2} moves time 2 down to index 1. Index 2 is then past the end, so
    // Delete refuses it.
    ASSERT_TRUE(TKArray_Delete(&array, 1));
    ASSERT_EQ(TKArray_Count(array), 2);
    EXPECT_EQ(TKArray_ElementTime(array, 1), 2.0f);
    EXPECT_FALSE(TKArray_Delete(&array, 2));
    // Deleting index 0 twice empties the array, which must still be destroyed.
    ASSERT_TRUE(TKArray_Delete(&array, 0));
    ASSERT_TRUE(TKArray_Delete(&array, 0));
    EXPECT_EQ(TKArray_Count(array), 0);
    TKArray_Destroy(&array);
}

TEST(TKArray, UniformTimes)
{
    TKArray* one = Times({3.0f});
    TKArray* even = Times({0.0f, 0.5f, 1.0f, 1.5f});
    TKArray* uneven = Times({0.0f, 0.5f, 1.2f});
    // A single key counts as uniform. {0, 0.5, 1, 1.5} has equal steps, while {0, 0.5, 1.2} has
    // steps 0.5 and 0.7, which differ by far more than the 0.0001 tolerance.
    EXPECT_TRUE(TKArray_IsUniform(one, 0.0001f));
    EXPECT_TRUE(TKArray_IsUniform(even, 0.0001f));
    EXPECT_FALSE(TKArray_IsUniform(uneven, 0.0001f));
    TKArray_Destroy(&one);
    TKArray_Destroy(&even);
    TKArray_Destroy(&uneven);
}

TEST(TKArray, BinaryFormRoundTripsAndRejectsBadCounts)
{
    TKArray* array = Times({0.0f, 0.25f});
    WriteFile out;
    ASSERT_TRUE(TKArray_WriteToBinaryFile(array, out.File()));
    // The binary form is the count, the element size, and then each element's bytes, here the
    // times 0 and 0.25.
    const Bytes golden = Builder().I32(2).I32(4).F32(0.0f).F32(0.25f).Data();
    EXPECT_EQ(out.Data(), golden);
    {
        ReadFile in(golden);
        TKArray* back = TKArray_CreateFromBinaryFile(in.File());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(TKArray_Count(back), 2);
        EXPECT_EQ(TKArray_ElementTime(back, 1), 0.25f);
        TKArray_Destroy(&back);
    }
    const Bytes bad[] = {
        Builder().I32(3).I32(4).F32(0.0f).F32(0.25f).Data(),           // count past the data
        Builder().I32(-1).I32(4).Data(),                               // negative count
        Builder().I32(0x40000000).I32(0x40000000).Data(),              // product overflows 32 bits
        Builder().I32(1).I32(2).F32(0.0f).Data(),                      // element without a whole time
        Builder().I32(2).I32(4).F32(0.25f).F32(0.0f).Data(),           // times out of order
        Builder().I32(2).I32(4).F32(0.0f).F32(std::nanf("")).Data(),   // time that is no number
    };
    // Each buffer gets a fresh reader, so one failure cannot leave a read position behind for the
    // next case.
    for (const Bytes& b : bad)
    {
        ReadFile in(b);
        EXPECT_EQ(TKArray_CreateFromBinaryFile(in.File()), nullptr);
    }
    TKArray_Destroy(&array);
}

TEST(QKFrame, InterpolationKinds)
{
    // These are rotations about y by 0 and 1 radian; the first is the identity.
    const Quat a = AxisAngle(0, 1, 0, 0.0f), b = AxisAngle(0, 1, 0, 1.0f);
    TKArray* linear = QKFrame_CreateLinear();
    TKArray* slerp = QKFrame_CreateSlerp();
    ASSERT_TRUE(QKFrame_Insert(&linear, 0.0f, &a, nullptr) && QKFrame_Insert(&linear, 1.0f, &b, nullptr));
    ASSERT_TRUE(QKFrame_Insert(&slerp, 0.0f, &a, nullptr) && QKFrame_Insert(&slerp, 1.0f, &b, nullptr));
    Quat r;
    // Element returns the stored key record that the interpolation functions take. Slerp a quarter
    // of the way from 0 to 1 radian turns by exactly 0.25 radian.
    QKFrame_SlerpInterpolation(TKArray_Element(slerp, 0), TKArray_Element(slerp, 1), 0.25f, &r);
    ExpectQuatNear(r, AxisAngle(0, 1, 0, 0.25f));
    // Linear: the components are mixed and normalised.
    QKFrame_LinearInterpolation(TKArray_Element(linear, 0), TKArray_Element(linear, 1), 0.5f, &r);
    // The expected value is the normalised average built by hand. a has only W set and b only W
    // and Y, so only those two components are mixed. The result differs slightly from the slerp at
    // 0.5.
    Quat mid = {(a.W + b.W) / 2, 0, (a.Y + b.Y) / 2, 0};
    Quat_Normalize(&mid);
    ExpectQuatNear(r, mid);
    // The same key twice gives its value.
    QKFrame_LinearInterpolation(TKArray_Element(linear, 1), TKArray_Element(linear, 1), 0.5f, &r);
    ExpectQuatNear(r, b);
    TKArray_Destroy(&linear);
    TKArray_Destroy(&slerp);
}

TEST(QKFrame, LinearInterpolationOfOppositeKeysGivesIdentity)
{
    // a and b are the same rotation with opposite signs (W 0, X plus or minus 1), so their plain
    // average at 0.5 is the zero quaternion. The expected result is the identity, not a
    // normalisation of a zero-length value.
    const Quat a = {0.0f, 1.0f, 0.0f, 0.0f}, b = {0.0f, -1.0f, 0.0f, 0.0f};
    TKArray* keys = QKFrame_CreateLinear();
    ASSERT_TRUE(QKFrame_Insert(&keys, 0.0f, &a, nullptr) && QKFrame_Insert(&keys, 1.0f, &b, nullptr));
    Quat r;
    QKFrame_LinearInterpolation(TKArray_Element(keys, 0), TKArray_Element(keys, 1), 0.5f, &r);
    ExpectQuatNear(r, Quat{1, 0, 0, 0});
    TKArray_Destroy(&keys);
}

TEST(QKFrame, HemispherePassNegatesFarKeys)
{
    const Quat a = AxisAngle(0, 0, 1, 0.2f);
    Quat far = AxisAngle(0, 0, 1, 0.4f);
    // Scaling by -1 keeps the rotation but puts far on the opposite side from a, so the dot
    // product of the two keys is negative.
    Quat_Scale(&far, -1.0f, &far);
    TKArray* keys = QKFrame_CreateSlerp();
    ASSERT_TRUE(QKFrame_Insert(&keys, 0.0f, &a, nullptr) && QKFrame_Insert(&keys, 1.0f, &far, nullptr));
    // SlerpRecompute is expected to negate such a key. The stored key 1 therefore comes back as
    // the positive form of the 0.4-radian turn, not as far itself.
    QKFrame_SlerpRecompute(keys);
    float t;
    Quat q;
    QKFrame_Query(keys, 1, &t, &q);
    ExpectQuatNear(q, AxisAngle(0, 0, 1, 0.4f));
    TKArray_Destroy(&keys);
}

TEST(QKFrame, SplineOfTwoKeysInterpolatesLikeSlerp)
{
    // The second axis, (0, 1, 1), is not unit length; AxisAngle normalises it.
    const Quat a = AxisAngle(1, 0, 0, 0.3f), b = AxisAngle(0, 1, 1, 1.2f);
    TKArray* squad = QKFrame_CreateSquad();
    ASSERT_TRUE(QKFrame_Insert(&squad, 0.0f, &a, nullptr) && QKFrame_Insert(&squad, 1.0f, &b, nullptr));
    QKFrame_SquadRecompute(1, squad); // two keys: never looped
    // The spline is expected to match Quat_Slerp at the start and at several interior fractions,
    // so with two keys its curve lies on the slerp arc.
    for (float t : {0.0f, 0.3f, 0.5f, 0.9f})
    {
        Quat viaSquad, viaSlerp;
        QKFrame_SquadInterpolation(TKArray_Element(squad, 0), TKArray_Element(squad, 1), t, &viaSquad);
        Quat_Slerp(&a, &b, t, &viaSlerp);
        ExpectQuatNear(viaSquad, viaSlerp);
    }
    TKArray_Destroy(&squad);
}

TEST(QKFrame, SplineOfEvenRotationFollowsTheRotation)
{
    // Keys turning evenly about one axis: the spline passes through the even turn.
    TKArray* squad = QKFrame_CreateSquad();
    // Keys at times 0 to 3 turn by 0.5 radian per unit time, so halfway between keys 1 and 2 (0.5
    // and 1.0 radian) lies 0.75 radian.
    for (int i = 0; i < 4; ++i)
    {
        const Quat q = AxisAngle(0, 1, 0, 0.5f * static_cast<float>(i));
        ASSERT_TRUE(QKFrame_Insert(&squad, static_cast<float>(i), &q, nullptr));
    }
    // The first argument, 0, is the loop flag, as in the two-key call. The looser 1e-4 tolerance
    // allows for the computed control rotations.
    QKFrame_SquadRecompute(0, squad);
    Quat r;
    QKFrame_SquadInterpolation(TKArray_Element(squad, 1), TKArray_Element(squad, 2), 0.5f, &r);
    ExpectQuatNear(r, AxisAngle(0, 1, 0, 0.75f), 1e-4f);
    TKArray_Destroy(&squad);
}

TEST(VKFrame, LinearAndHermiteInterpolation)
{
    TKArray* keys = VKFrame_CreateHermite();
    const Vec3d p0 = {0, 0, 0}, p1 = {2, 4, -2};
    ASSERT_TRUE(VKFrame_Insert(&keys, 0.0f, &p0, nullptr) && VKFrame_Insert(&keys, 1.0f, &p1, nullptr));
    VKFrame_HermiteRecompute(0, 1, keys); // zero tangents: eased 3t^2 - 2t^3
    Vec3d r;
    VKFrame_HermiteInterpolation(TKArray_Element(keys, 0), TKArray_Element(keys, 1), 0.25f, &r);
    // At t = 0.25 the ease factor is 3(0.0625) - 2(0.015625) = 0.15625, which gives the point
    // (0.3125, 0.625, -0.3125).
    const float h = 3 * 0.0625f - 2 * 0.015625f;
    ExpectVecNear(r, Vec3d{2 * h, 4 * h, -2 * h});
    // Not looped, two keys: both tangents are P1 - P0, which makes the curve a straight line.
    VKFrame_HermiteRecompute(1, 0, keys);
    VKFrame_HermiteInterpolation(TKArray_Element(keys, 0), TKArray_Element(keys, 1), 0.25f, &r);
    // A quarter of the way along the straight line from P0 = 0 to P1 = (2, 4, -2) is (0.5, 1,
    // -0.5).
    ExpectVecNear(r, Vec3d{0.5f, 1.0f, -0.5f});
    TKArray* linear = VKFrame_CreateLinear();
    ASSERT_TRUE(VKFrame_Insert(&linear, 0.0f, &p0, nullptr) && VKFrame_Insert(&linear, 1.0f, &p1, nullptr));
    // Linear interpolation at 0.75 gives three quarters of P1.
    VKFrame_LinearInterpolation(TKArray_Element(linear, 0), TKArray_Element(linear, 1), 0.75f, &r);
    ExpectVecNear(r, Vec3d{1.5f, 3.0f, -1.5f});
    TKArray_Destroy(&keys);
    TKArray_Destroy(&linear);
}

TEST(VKFrame, HermiteTangentsFromNeighbours)
{
    // Keys at x = 0, 1, 3 (times 0, 1, 2), then the loop's last key repeats the first.
    TKArray* keys = VKFrame_CreateHermite();
    const float xs[] = {0.0f, 1.0f, 3.0f, 0.0f};
    for (int i = 0; i < 4; ++i)
    {
        const Vec3d p = {xs[i], 0, 0};
        ASSERT_TRUE(VKFrame_Insert(&keys, static_cast<float>(i), &p, nullptr));
    }
    // Both flags are 0: the keys are not looped, and the tangents are computed from the
    // neighbours.
    VKFrame_HermiteRecompute(0, 0, keys);
    Vec3d r;
    // Key 1 (not looped): span P2 - P0 = 3 split by the equal intervals.
    VKFrame_HermiteInterpolation(TKArray_Element(keys, 1), TKArray_Element(keys, 2), 0.0f, &r);
    EXPECT_NEAR(r.x, 1.0f, 1e-6f);
    // The key record is read as raw floats. Indices 4 and 7 are the x components of the two
    // tangents, which ties this check to the record's layout.
    const float* key0 = static_cast<const float*>(TKArray_Element(keys, 0));
    EXPECT_FLOAT_EQ(key0[4], 1.0f); // first key: in = out = P1 - P0
    EXPECT_FLOAT_EQ(key0[7], 1.0f);
    const float* key1 = static_cast<const float*>(TKArray_Element(keys, 1));
    // Key 1 lies between x = 0 and x = 3 with equal time steps, so both tangents are (3 - 0) / 2 =
    // 1.5.
    EXPECT_FLOAT_EQ(key1[4], 1.5f);
    EXPECT_FLOAT_EQ(key1[7], 1.5f);
    // key0 still points at the same record, so recomputing with the loop flag changes the values
    // read through it in place.
    VKFrame_HermiteRecompute(1, 0, keys);
    // Looped: the first key's previous is key 2 (x = 3), its next key 1.
    EXPECT_FLOAT_EQ(key0[4], -1.0f);
    EXPECT_FLOAT_EQ(key0[7], -1.0f);
    TKArray_Destroy(&keys);
}

TEST(QKFrame, CommonAxisAndUniformTimesCompressTheTextForm)
{
    TKArray* keys = QKFrame_CreateSlerp();
    // The four keys turn about z by 0.25 to 1 radian at times 0 to 1.5, 0.5 apart, so both the
    // common-axis form and the uniform-time form apply.
    for (int i = 0; i < 4; ++i)
    {
        const Quat q = AxisAngle(0, 0, 1, 0.25f * static_cast<float>(i + 1));
        ASSERT_TRUE(QKFrame_Insert(&keys, 0.5f * static_cast<float>(i), &q, nullptr));
    }
    WriteFile out;
    ASSERT_TRUE(QKFrame_WriteToFile(out.File(), keys, QKFRAME_SLERP, 0));
    // The header gives count, kind, flags and loop flag. Flags 3 combine uniform times (2, as in
    // the vector case) with a common axis (1). The file therefore holds the start time and step,
    // the axis once, and then one angle per key.
    EXPECT_EQ(out.Text(), "Keys 4 1 3 0\n"
                          "0.000000 0.500000 Start T,Delta T\n"
                          "0.000000 0.000000 1.000000 Axis\n"
                          "0.250000\n0.500000\n0.750000\n1.000000\n");
    // Reading back rebuilds each time from the start and step, and each rotation from the shared
    // axis and the key's angle.
    ReadFile in(out.Data());
    int kind = -1, looped = -1;
    TKArray* back = QKFrame_CreateFromFile(in.File(), &kind, &looped);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(kind, QKFRAME_SLERP);
    EXPECT_EQ(looped, 0);
    ASSERT_EQ(TKArray_Count(back), 4);
    for (int i = 0; i < 4; ++i)
    {
        float t;
        Quat q;
        QKFrame_Query(back, i, &t, &q);
        EXPECT_FLOAT_EQ(t, 0.5f * static_cast<float>(i));
        ExpectQuatNear(q, AxisAngle(0, 0, 1, 0.25f * static_cast<float>(i + 1)));
    }
    TKArray_Destroy(&keys);
    TKArray_Destroy(&back);
}

TEST(VKFrame, ThreeEvenKeysAreWrittenUniformTwoKeysNever)
{
    // All keys share one value, so only the times decide whether the uniform form is used.
    const Vec3d p = {1, 2, 3};
    TKArray* three = VKFrame_CreateLinear();
    TKArray* two = VKFrame_CreateLinear();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(VKFrame_Insert(&three, static_cast<float>(i), &p, nullptr));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(VKFrame_Insert(&two, static_cast<float>(i), &p, nullptr));
    WriteFile a, b;
    ASSERT_TRUE(VKFrame_WriteToFile(a.File(), three, VKFRAME_LINEAR, 0));
    ASSERT_TRUE(VKFrame_WriteToFile(b.File(), two, VKFRAME_LINEAR, 1));
    // Three keys one unit apart give flags 2, with the start and step written once. Two keys get
    // flags 0 and a time on every key line, even though their steps are equal. The last header
    // field carries the loop flag 1.
    EXPECT_EQ(a.Text(), "Keys 3 0 2 0\n0.000000 1.000000 Start T,Delta T\n"
                        "1.000000 2.000000 3.000000\n1.000000 2.000000 3.000000\n1.000000 2.000000 3.000000\n");
    EXPECT_EQ(b.Text(), "Keys 2 0 0 1\n0.000000 1.000000 2.000000 3.000000\n1.000000 1.000000 2.000000 3.000000\n");
    TKArray_Destroy(&three);
    TKArray_Destroy(&two);
}

TEST(KeyBlocks, HandWrittenBinaryBlocksLoad)
{
    // One linear translation key: Size 24.
    const Bytes vector = Builder().I32(24).U32(0x00000000).I32(1).F32(0.5f).F32(1).F32(2).F32(3).Data();
    // Three uniform spline keys looped, about the y axis with angles: Size 8 + 8 + 12 + 12.
    const Bytes quat = Builder()
                           .I32(40)
                           .U32(0x00020301)
                           .I32(3)
                           .F32(1.0f)
                           .F32(0.5f)
                           .F32(0)
                           .F32(1)
                           .F32(0)
                           .F32(0.0f)
                           .F32(0.5f)
                           .F32(0.0f)
                           .Data();
    {
        // The vector block's header word 0 means linear kind, no compression and no loop. Its size
        // of 24 counts the header word and key count (8) plus one key's time and three values
        // (16).
        ReadFile in(vector);
        int kind, looped;
        TKArray* keys = VKFrame_CreateFromBinaryFile(in.File(), &kind, &looped);
        ASSERT_NE(keys, nullptr);
        EXPECT_EQ(kind, VKFRAME_LINEAR);
        float t;
        Vec3d v;
        VKFrame_Query(keys, 0, &t, &v);
        EXPECT_EQ(t, 0.5f);
        ExpectVecNear(v, Vec3d{1, 2, 3}, 0.0f);
        TKArray_Destroy(&keys);
    }
    {
        // The quaternion header 0x00020301 holds the loop flag in its low byte (1), the flags in
        // the next byte (3: uniform times and a common axis) and the kind in the third (2,
        // expected to be QKFRAME_SQUAD). A start of 1.0 and a step of 0.5 give the third key the
        // time 2.0.
        ReadFile in(quat);
        int kind, looped;
        TKArray* keys = QKFrame_CreateFromBinaryFile(in.File(), &kind, &looped);
        ASSERT_NE(keys, nullptr);
        EXPECT_EQ(kind, QKFRAME_SQUAD);
        EXPECT_EQ(looped, 1);
        ASSERT_EQ(TKArray_Count(keys), 3);
        // In memory each spline key takes 36 bytes, far more than the single angle per key stored
        // in the block.
        EXPECT_EQ(TKArray_ElementSize(keys), 36);
        float t;
        Quat q;
        QKFrame_Query(keys, 2, &t, &q);
        EXPECT_EQ(t, 2.0f);
        // Key 2's angle is 0, which is the identity. Key 1's angle of 0.5 radian is about the y
        // axis read from the block.
        ExpectQuatNear(q, AxisAngle(0, 1, 0, 0.0f));
        QKFrame_Query(keys, 1, &t, &q);
        ExpectQuatNear(q, AxisAngle(0, 1, 0, 0.5f));
        TKArray_Destroy(&keys);
    }
}

TEST(KeyBlocks, BinaryBlocksWithBadSizesOrKindsFail)
{
    // Each block breaks one size or kind rule, and both loaders must refuse every one. That
    // includes the size of 32, which covers the single key but does not match what the count
    // needs.
    const Bytes bad[] = {
        Builder().I32(24).U32(0x00030000).I32(1).F32(0).F32(1).F32(2).F32(3).Data(), // kind 3
        Builder().I32(-4).Data(),                                                       // negative size
        Builder().I32(24).U32(0).I32(2).F32(0).F32(1).F32(2).F32(3).Data(),             // count past the size
        Builder().I32(32).U32(0).I32(1).F32(0).F32(1).F32(2).F32(3).F32(4).F32(5).Data(), // size past the count
        Builder().I32(0x7FFFFFF0).U32(0).I32(1).Data(),                                 // size past the file
    };
    for (const Bytes& b : bad)
    {
        int kind, looped;
        ReadFile in(b);
        EXPECT_EQ(VKFrame_CreateFromBinaryFile(in.File(), &kind, &looped), nullptr);
        // Each loader gets a fresh reader, so the second one also starts at the beginning of the
        // block.
        ReadFile again(b);
        EXPECT_EQ(QKFrame_CreateFromBinaryFile(again.File(), &kind, &looped), nullptr);
    }
}

TEST(KeyBlocks, TextBlocksWithBadLinesFail)
{
    const char* bad[] = {
        "Key 1 0 0 0\n0 1 2 3 4\n",               // no "Keys"
        "Keys 1 3 0 0\n0 1 0 0 0\n",              // kind 3
        "Keys 1 0 256 0\n0 1 0 0 0\n",            // flags past a byte
        "Keys 1 0 4 0\n0 1 0 0 0\n",              // a layout the writers never make
        "Keys 2 0 0 0\n0 1 0 0 0\n",              // a key line missing
        "Keys 1 0 0 0\n0 1 zero 0 0\n",           // a value that is no number
        "Keys 2 0 0 0\n0 1 0 0 0\n0.000001 1 0 0 0\n", // keys too close
        "Keys 99999999 0 0 0\n",                  // a count the file cannot hold
    };
    // Each text gets its own reader and is printed when it loads, which identifies the case that
    // passed.
    for (const char* text : bad)
    {
        int kind, looped;
        ReadFile in{std::string(text)};
        EXPECT_EQ(QKFrame_CreateFromFile(in.File(), &kind, &looped), nullptr) << text;
    }
}
