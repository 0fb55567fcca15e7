// Poses: the animated skeleton of one actor. Joints in bone order, each with
// a parent joint, a rest (attachment) transform and a motion transform; world
// transforms are brought up to date lazily when they are read. A pose may
// hang from a joint of another pose.
#pragma once

#include "Engine/Vec3d.h"
#include "Engine/Xform.h"

#include <cstdint>

struct gePose;
struct geMotion;
struct XFArray;

// Joint index of the root joint.
constexpr int GE_POSE_ROOT_JOINT = -1;

gePose* gePose_Create(void);
void gePose_Destroy(gePose** a_Pose);

// The parent is -1 (the root joint) or an earlier joint; a null attachment
// is the identity.
int gePose_AppendJoint(gePose* a_Pose, int a_Parent, const char* a_Name, const Xform* a_Attachment,
                       int* a_Index);
int gePose_GetJointCount(const gePose* a_Pose);
const char* gePose_GetJointName(const gePose* a_Pose, int a_Joint);
int gePose_FindJoint(const gePose* a_Pose, const char* a_Name, int* a_Index);

// Joint indices out of range (the root -1 included where it is allowed) fail.
int gePose_GetJointAttachment(const gePose* a_Pose, int a_Joint, Xform* a_Xform);
int gePose_SetJointAttachment(gePose* a_Pose, int a_Joint, const Xform* a_Xform);
int gePose_GetJointLocalTransform(const gePose* a_Pose, int a_Joint, Xform* a_Xform);
int gePose_SetJointLocalTransform(gePose* a_Pose, int a_Joint, const Xform* a_Xform);
// Brings the pose up to date first; -1 gives the root.
int gePose_GetJointTransform(gePose* a_Pose, int a_Joint, Xform* a_Xform);
const XFArray* gePose_GetAllJointTransforms(gePose* a_Pose);

void gePose_GetScale(const gePose* a_Pose, Vec3d* a_Scale);
void gePose_SetScale(gePose* a_Pose, const Vec3d* a_Scale);

void gePose_ResetMotion(gePose* a_Pose, const Xform* a_RootXform);
void gePose_SampleMotion(gePose* a_Pose, geMotion* a_Motion, float a_Time, const Xform* a_RootXform);
int gePose_SampleMotionForJoint(gePose* a_Pose, geMotion* a_Motion, float a_Time, const Xform* a_RootXform,
                                int a_Joint);
// Blends the motion in by a_Amount (eased: 3t^2 - 2t^3).
void gePose_MixMotion(gePose* a_Pose, geMotion* a_Motion, float a_Time, const Xform* a_RootXform,
                      float a_Amount, int a_Eased);

// Hangs the pose from a joint of a_Parent (-1: its root) through a_Xform;
// a_SlaveJoint -1 attaches the root, else that joint of this pose lands on
// the parent joint. Refused for a cycle.
int gePose_AttachTo(gePose* a_Pose, int a_SlaveJoint, gePose* a_Parent, int a_ParentJoint, const Xform* a_Xform);
void gePose_DetachFrom(gePose* a_Pose);

// Cover marks of the actor's cue stepping.
void gePose_ClearCoverMarks(gePose* a_Pose, int a_Value);
int gePose_CountUncoveredJoints(gePose* a_Pose, const geMotion* a_Motion, int a_DontMark);
