// Poses: world transforms from motions at a table of times, sampling by
// index or by name, scale, blending, the root transform, joint chains and
// poses hung from other poses.
#include "ActorFixtures.h"
#include "Pose.h"
#include "XFArray.h"

#include <gtest/gtest.h>

using namespace ActorFixture;

namespace
{

// Two joints: "Root" with no parent (-1), and "Arm" under joint 0. Their attachments are
// kRootOffset and kArmOffset, and the index out-parameter receives each new joint's position.
gePose* MakeSmallPose()
{
    gePose* pose = gePose_Create();
    EXPECT_NE(pose, nullptr);
    const Xform root = Translation(kRootOffset);
    const Xform arm = Translation(kArmOffset);
    int index;
    EXPECT_TRUE(gePose_AppendJoint(pose, -1, "Root", &root, &index));
    EXPECT_TRUE(gePose_AppendJoint(pose, 0, "Arm", &arm, &index));
    EXPECT_EQ(index, 1);
    return pose;
}

// Returns a joint's world transform and fails the test if the index is rejected.
Xform JointWorld(gePose* a_Pose, int a_Joint)
{
    Xform x;
    EXPECT_TRUE(gePose_GetJointTransform(a_Pose, a_Joint, &x));
    return x;
}

TEST(Pose, SampledMotionGivesWorldTransformsAtEachTime)
{
    for (bool swapNames : {false, true})
    {
        gePose* pose = MakeSmallPose();
        // With the path names in another order the motion no longer matches
        // the pose's names and is sampled by name, with the same result.
        geMotion* motion = swapNames ? geMotion_Create(1) : MakeWaveMotion();
        if (swapNames)
        {
            geMotion* wave = MakeWaveMotion();
            // The paths go in as Arm, then Root, which is the reverse of the pose's joint order.
            ASSERT_TRUE(geMotion_AddPath(motion, geMotion_GetPath(wave, 1), "Arm", nullptr));
            ASSERT_TRUE(geMotion_AddPath(motion, geMotion_GetPath(wave, 0), "Root", nullptr));
            geMotion_Destroy(&wave);
        }
        for (float time : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.5f})
        {
            SCOPED_TRACE(testing::Message() << "time " << time << (swapNames ? " by name" : " by index"));
            // Each time is sampled afresh with no root transform, including 1.5, which is past the
            // motion's last time checked.
            gePose_SampleMotion(pose, motion, time, nullptr);
            ExpectXformNear(JointWorld(pose, 0), ExpectedRoot(time));
            ExpectXformNear(JointWorld(pose, 1), ExpectedArm(time));
            int32_t count;
            // The array holds every joint's world transform in joint order, the same values
            // gePose_GetJointTransform returns.
            const Xform* all = XFArray_GetElements(gePose_GetAllJointTransforms(pose), &count);
            ASSERT_EQ(count, 2);
            ExpectXformNear(all[1], ExpectedArm(time));
        }
        geMotion_Destroy(&motion);
        gePose_Destroy(&pose);
    }
}

TEST(Pose, RootTransformAndJointsTheMotionLacks)
{
    gePose* pose = MakeSmallPose();
    geMotion* motion = MakeWaveMotion();
    // Sampling at time 1 first leaves the arm holding a motion transform that the next motion
    // cannot overwrite.
    gePose_SampleMotion(pose, motion, 1.0f, nullptr);
    geMotion_Destroy(&motion);

    // A motion without "Arm" leaves the arm's motion transform as it was.
    motion = MakeWaveMotion("Root", "Tail");
    Xform root = Translation({0.0f, 0.0f, -7.0f});
    // The root transform goes in front of the root joint's own world transform.
    gePose_SampleMotion(pose, motion, 0.0f, &root);
    Xform expected;
    const Xform rootRelative = ExpectedRoot(0.0f);
    Xform_Multiply(&root, &rootRelative, &expected);
    ExpectXformNear(JointWorld(pose, 0), expected);
    const Xform attach = Translation(kArmOffset);
    // This is the arm's motion transform left over from the time-1 sample. The arm's local is the
    // attachment times this, and its world is the root's world times that local.
    const Xform armMotion = Rotation(0, 0, 1, Angle(1.0f));
    Xform local, arm;
    Xform_Multiply(&attach, &armMotion, &local);
    Xform_Multiply(&expected, &local, &arm);
    ExpectXformNear(JointWorld(pose, 1), arm);
    // Index -1 returns the root transform itself.
    ExpectXformNear(JointWorld(pose, -1), root);
    geMotion_Destroy(&motion);

    // Reset: every joint back to its rest transform.
    gePose_ResetMotion(pose, nullptr);
    // The arm at rest sits at the root offset (1, 0, 0) plus the arm offset (0, 10, 0). The
    // earlier root transform's z of -7 is still applied because null is passed.
    ExpectXformNear(JointWorld(pose, 1), Translation({1.0f, 10.0f, -7.0f}));
    gePose_Destroy(&pose);
}

TEST(Pose, ScaleStretchesAttachmentsAndSampledTranslations)
{
    gePose* pose = MakeSmallPose();
    geMotion* motion = MakeWaveMotion();
    const Vec3d scale = {2.0f, 2.0f, 2.0f};
    // Scale takes effect without sampling: the arm's rest world position (1, 10, 0) becomes (2,
    // 20, 0).
    gePose_SetScale(pose, &scale);
    ExpectVecNear(JointWorld(pose, 1).Translation, {2.0f, 20.0f, 0.0f});
    gePose_SampleMotion(pose, motion, 1.0f, nullptr);
    // Root: attachment (2, 0, 0) plus the motion's (4, 0, 0) doubled.
    ExpectVecNear(JointWorld(pose, 0).Translation, {10.0f, 0.0f, 0.0f});
    ExpectVecNear(JointWorld(pose, 1).Translation, {10.0f, 20.0f, 0.0f});
    geMotion_Destroy(&motion);
    gePose_Destroy(&pose);
}

TEST(Pose, MixBlendsByTheEasedAmount)
{
    struct Case
    {
        float amount;
        int eased;
        float blend;
    };
    const Case cases[] = {{0.5f, 1, 0.5f}, {0.25f, 1, 0.15625f}, {0.25f, 0, 0.25f}, {1.0f, 1, 1.0f}, {0.0f, 1, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "amount " << c.amount << " eased " << c.eased);
        gePose* pose = MakeSmallPose();
        geMotion* motion = MakeWaveMotion();
        gePose_SampleMotion(pose, motion, 0.0f, nullptr);
        // Blends from the time-0 sample toward time 1. With easing on, the amount a becomes 3a² -
        // 2a³, so 0.25 gives 0.1875 - 0.03125 = 0.15625, while 0, 0.5 and 1 are unchanged. With
        // easing off, 0.25 is used as it is.
        gePose_MixMotion(pose, motion, 1.0f, nullptr, c.amount, c.eased);
        // The translation moves linearly, the rotation along the arc.
        ExpectVecNear(JointWorld(pose, 0).Translation, {1.0f + 4.0f * c.blend, 0.0f, 0.0f});
        ExpectXformNear(JointWorld(pose, 1), ExpectedArm(c.blend));
        geMotion_Destroy(&motion);
        gePose_Destroy(&pose);
    }
}

TEST(Pose, SamplingOneJointUpdatesOnlyItsChain)
{
    gePose* pose = gePose_Create();
    int index;
    const Xform side = Translation({0.0f, 0.0f, 3.0f});
    // With null attachments a joint's world transform is the motion's own transform, so the root
    // at time 1 lands at (4, 0, 0).
    ASSERT_TRUE(gePose_AppendJoint(pose, -1, "Root", nullptr, &index));
    ASSERT_TRUE(gePose_AppendJoint(pose, 0, "Arm", nullptr, &index));
    ASSERT_TRUE(gePose_AppendJoint(pose, -1, "Side", &side, &index));
    geMotion* motion = MakeWaveMotion();
    // The motion lacks "Side", so it is sampled by name; joint 1 and its parent move.
    ASSERT_TRUE(gePose_SampleMotionForJoint(pose, motion, 1.0f, nullptr, 1));
    ExpectVecNear(JointWorld(pose, 0).Translation, {4.0f, 0.0f, 0.0f});
    ExpectVecNear(JointWorld(pose, 2).Translation, {0.0f, 0.0f, 0.0f}); // not computed yet
    gePose_SampleMotion(pose, motion, 1.0f, nullptr);
    ExpectVecNear(JointWorld(pose, 2).Translation, {0.0f, 0.0f, 3.0f});
    // There is no joint 3, so the call fails.
    EXPECT_FALSE(gePose_SampleMotionForJoint(pose, motion, 1.0f, nullptr, 3));
    geMotion_Destroy(&motion);
    gePose_Destroy(&pose);
}

TEST(Pose, AttachmentAndLocalTransformsOfJoints)
{
    gePose* pose = MakeSmallPose();
    const Xform turned = Rotation(1, 0, 0, 0.5f * kPi);
    // A quarter turn about x on the root carries the arm offset (0, 10, 0) to (0, 0, 10), added to
    // the root's (1, 0, 0).
    ASSERT_TRUE(gePose_SetJointLocalTransform(pose, 0, &turned));
    Xform world = JointWorld(pose, 1);
    // The arm's offset (0, 10, 0) turned about x.
    ExpectVecNear(world.Translation, {1.0f, 0.0f, 10.0f});
    Xform attachment = Translation({0.0f, 5.0f, 0.0f});
    // The new attachment replaces the arm offset and the world transform is recomputed: (0, 5, 0)
    // turned gives (0, 0, 5).
    ASSERT_TRUE(gePose_SetJointAttachment(pose, 1, &attachment));
    ExpectVecNear(JointWorld(pose, 1).Translation, {1.0f, 0.0f, 5.0f});
    ASSERT_TRUE(gePose_GetJointAttachment(pose, 1, &attachment));
    ExpectVecNear(attachment.Translation, {0.0f, 5.0f, 0.0f});
    Xform local;
    ASSERT_TRUE(gePose_GetJointLocalTransform(pose, 0, &local));
    ExpectXformNear(local, turned);
    // Only joints 0 and 1 exist, and a parent index of 5 names no joint, so both calls fail.
    EXPECT_FALSE(gePose_GetJointTransform(pose, 2, &world));
    EXPECT_FALSE(gePose_AppendJoint(pose, 5, "Loose", nullptr, nullptr));

    int found;
    EXPECT_TRUE(gePose_FindJoint(pose, "Arm", &found));
    EXPECT_EQ(found, 1);
    // A null name finds nothing.
    EXPECT_FALSE(gePose_FindJoint(pose, nullptr, &found));
    EXPECT_STREQ(gePose_GetJointName(pose, 0), "Root");
    gePose_Destroy(&pose);
}

TEST(Pose, AttachedPosesFollowTheirParent)
{
    gePose* master = MakeSmallPose();
    gePose* slave = MakeSmallPose();
    const Xform offset = Translation({0.0f, 1.0f, 0.0f});

    // A pose cannot hang from itself or from its own child.
    EXPECT_FALSE(gePose_AttachTo(master, -1, master, 0, &offset));
    // Hanging master from slave after this would close a cycle, so that call is refused.
    ASSERT_TRUE(gePose_AttachTo(slave, -1, master, 1, &offset));
    EXPECT_FALSE(gePose_AttachTo(master, -1, slave, 0, &offset));

    // Root attachment: the slave's root sits at master joint 1 times the offset.
    ExpectVecNear(JointWorld(slave, -1).Translation, {1.0f, 11.0f, 0.0f});
    ExpectVecNear(JointWorld(slave, 1).Translation, {2.0f, 21.0f, 0.0f});
    // Moving the master's joint moves the slave, though the master's root stays.
    geMotion* motion = MakeWaveMotion();
    // The slave is never sampled, yet its root follows master joint 1 as sampled at time 1.
    gePose_SampleMotion(master, motion, 1.0f, nullptr);
    Xform expected;
    const Xform arm = ExpectedArm(1.0f);
    Xform_Multiply(&arm, &offset, &expected);
    ExpectXformNear(JointWorld(slave, -1), expected);

    // Through a joint: the slave's joint 1 lands on master joint 1 times the
    // offset, and stays there over repeated updates where only some joints change.
    ASSERT_TRUE(gePose_AttachTo(slave, 1, master, 1, &offset));
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        const Xform turned = Rotation(1, 0, 0, 0.3f * static_cast<float>(round));
        // Changing joint 1's local transform must not pull its world placement off the pinned
        // target.
        ASSERT_TRUE(gePose_SetJointLocalTransform(slave, 1, &turned));
        const Xform landed = JointWorld(slave, 1);
        ExpectXformNear(landed, expected);
        // Joint 0 keeps its place relative to joint 1.
        Xform inverse, relative;
        Xform_GetRigidInverse(&landed, &inverse);
        const Xform root = JointWorld(slave, 0);
        Xform_Multiply(&inverse, &root, &relative);
        Xform restInverse;
        const Xform armLocal = Translation(kArmOffset);
        Xform armRest;
        Xform_Multiply(&armLocal, &turned, &armRest);
        Xform_GetRigidInverse(&armRest, &restInverse);
        // Joint 0 relative to joint 1 must equal the inverse of joint 1's local, which is its
        // attachment times the turn.
        ExpectXformNear(relative, restInverse);
    }
    gePose_DetachFrom(slave);
    // Once detached, the slave's root returns to the origin.
    ExpectVecNear(JointWorld(slave, -1).Translation, {0.0f, 0.0f, 0.0f});
    geMotion_Destroy(&motion);
    gePose_Destroy(&slave);
    gePose_Destroy(&master);
}

TEST(Pose, CoverMarksCountJointsTheMotionDrives)
{
    gePose* pose = MakeSmallPose();
    int index;
    ASSERT_TRUE(gePose_AppendJoint(pose, -1, "Extra", nullptr, &index));
    geMotion* motion = MakeWaveMotion();
    gePose_ClearCoverMarks(pose, 0);
    EXPECT_EQ(gePose_CountUncoveredJoints(pose, nullptr, 1), 3);
    // A null motion with flag 1 counts all 3 joints. With the wave motion and flag 1 the count is
    // 2 and the marks are left alone, since the flag-0 call after it still counts 2. That flag-0
    // call leaves marks, so repeating it counts 0.
    EXPECT_EQ(gePose_CountUncoveredJoints(pose, motion, 1), 2);
    EXPECT_EQ(gePose_CountUncoveredJoints(pose, motion, 0), 2);
    EXPECT_EQ(gePose_CountUncoveredJoints(pose, motion, 0), 0);
    gePose_ClearCoverMarks(pose, 0);
    geMotion* compound = geMotion_Create(1);
    ASSERT_TRUE(geMotion_AppendSubMotion(compound, motion, 1, 0, 0, 1, 1, 1, nullptr, nullptr));
    // A compound motion holding the wave motion as a sub-motion gives the same count as the wave
    // motion alone.
    EXPECT_EQ(gePose_CountUncoveredJoints(pose, compound, 1), 2);
    geMotion_Destroy(&compound);
    geMotion_Destroy(&motion);
    gePose_Destroy(&pose);
}

TEST(XFArray, CreatesIdentitiesAndSetsAll)
{
    // New elements start as identities.
    XFArray* array = XFArray_Create(3);
    ASSERT_NE(array, nullptr);
    int32_t count;
    Xform* elements = XFArray_GetElements(array, &count);
    ASSERT_EQ(count, 3);
    Xform identity;
    Xform_SetIdentity(&identity);
    ExpectXformNear(elements[2], identity, 0.0f);
    const Xform moved = Translation({1, 2, 3});
    // SetAll writes into the same storage that GetElements returned, so the earlier pointer sees
    // the change.
    EXPECT_TRUE(XFArray_SetAll(array, &moved));
    ExpectXformNear(elements[0], moved, 0.0f);
    XFArray_Destroy(&array);
    EXPECT_EQ(array, nullptr);
    // An empty array can be created but SetAll on it fails, while a negative size gives null.
    array = XFArray_Create(0);
    EXPECT_FALSE(XFArray_SetAll(array, &moved));
    XFArray_Destroy(&array);
    EXPECT_EQ(XFArray_Create(-1), nullptr);
}

} // namespace
