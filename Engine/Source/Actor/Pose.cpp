// Poses: joints with rest and motion transforms, sampled from motions by
// index (when the motion's path names are the pose's joint names) or by
// name, and world transforms computed with quaternions on demand.
//
// A pose hung from another pose through one of its own joints is re-rooted
// after its joints are computed; such a pose recomputes every joint on
// each update, so the re-rooting is never applied twice.
#include "Pose.h"

#include "ActorFileIO.h"
#include "Engine/Mem.h"
#include "Engine/Quat.h"
#include "Motion.h"
#include "StrBlock.h"
#include "XFArray.h"

#include <cstring>
#include <vector>

namespace
{
constexpr float kPlainLimit = 0.0001f;
// OnlyJoint value that asks Update to recompute every touched joint. JointValid rejects it, since
// it is negative.
constexpr int kAllJoints = -2;

// Per-joint state. Attachment holds the scaled attachment translation, and UnscaledTranslation
// keeps the value it was scaled from. LocalRotation and LocalTranslation hold the motion
// transform. WorldRotation caches the quaternion of the joint's last computed world transform.
// Touched marks the joint for recomputation, and CoverMark is used only by the cover counting.
struct Joint
{
    int32_t Parent;
    Quat WorldRotation;
    Vec3d UnscaledTranslation;
    Quat AttachmentRotation;
    Xform Attachment;
    Vec3d LocalTranslation;
    Quat LocalRotation;
    int32_t Touched;
    int32_t PlainAttachment;
    int32_t CoverMark;
};
} // namespace

// Joints, JointNames and WorldTransforms share indices. NameChecksum is recomputed whenever a name
// is added and is compared with a motion's checksum. For an attached pose, Root.Parent names a
// joint of Parent rather than of this pose.
struct gePose
{
    int32_t JointCount;
    int32_t NameChecksum;
    int32_t Touched;
    StrBlock* JointNames;
    Vec3d Scale;
    int32_t AttachedByJoint;
    int32_t SlaveJoint;
    gePose* Parent;
    Joint Root;
    Xform ParentRootCache;
    Xform RootWorld;
    XFArray* WorldTransforms;
    Joint* Joints;
    int32_t OnlyJoint;
};

namespace
{
bool JointValid(const gePose* a_Pose, int a_Joint)
{
    return a_Joint >= 0 && a_Joint < a_Pose->JointCount;
}

bool JointOrRoot(const gePose* a_Pose, int a_Joint)
{
    return a_Joint == GE_POSE_ROOT_JOINT || JointValid(a_Pose, a_Joint);
}

// No bounds check: callers validate the index with JointValid or JointOrRoot first.
Joint& JointAt(gePose* a_Pose, int a_Joint)
{
    return a_Joint == GE_POSE_ROOT_JOINT ? a_Pose->Root : a_Pose->Joints[a_Joint];
}

const Joint& JointAt(const gePose* a_Pose, int a_Joint)
{
    return a_Joint == GE_POSE_ROOT_JOINT ? a_Pose->Root : a_Pose->Joints[a_Joint];
}

// The root joint's world lives in RootWorld, not in WorldTransforms. The element count is fetched
// but not checked.
Xform* WorldOf(gePose* a_Pose, int a_Joint)
{
    if (a_Joint == GE_POSE_ROOT_JOINT)
        return &a_Pose->RootWorld;
    int32_t count;
    return &XFArray_GetElements(a_Pose->WorldTransforms, &count)[a_Joint];
}

void SetPlain(Joint* a_Joint)
{
    const Quat& q = a_Joint->AttachmentRotation;
    a_Joint->PlainAttachment = (q.X > -kPlainLimit && q.X < kPlainLimit && q.Y > -kPlainLimit && q.Y < kPlainLimit &&
                                q.Z > -kPlainLimit && q.Z < kPlainLimit)
                                   ? 1
                                   : 0;
}

// The memset zeroes the motion transform and CoverMark. Example: scale (2,1,1) and attachment
// translation (3,4,5) store (6,4,5) in Attachment and keep (3,4,5) as UnscaledTranslation. Touched
// is set so the next Update computes the joint.
void InitJoint(Joint* a_Joint, int a_Parent, const Xform* a_Attachment, const Vec3d& a_Scale)
{
    std::memset(a_Joint, 0, sizeof(Joint));
    a_Joint->Parent = a_Parent;
    Quat_SetIdentity(&a_Joint->WorldRotation);
    Quat_SetIdentity(&a_Joint->LocalRotation);
    if (a_Attachment != nullptr)
        a_Joint->Attachment = *a_Attachment;
    else
        Xform_SetIdentity(&a_Joint->Attachment);
    Quat_FromMatrix(&a_Joint->Attachment, &a_Joint->AttachmentRotation);
    a_Joint->UnscaledTranslation = a_Joint->Attachment.Translation;
    a_Joint->Attachment.Translation.x = a_Joint->UnscaledTranslation.x * a_Scale.x;
    a_Joint->Attachment.Translation.y = a_Joint->UnscaledTranslation.y * a_Scale.y;
    a_Joint->Attachment.Translation.z = a_Joint->UnscaledTranslation.z * a_Scale.z;
    SetPlain(a_Joint);
    a_Joint->Touched = 1;
}

// World(J) = parent world * Attachment(J) * Motion(J).
void ComputeJoint(Joint* a_Joint, Xform* a_World, const Xform& a_ParentWorld, const Quat& a_ParentRotation)
{
    // Rotation is carried by quaternions rather than by the parent's matrix. In the plain case the
    // attachment rotation is skipped, and the translation is the sum of the motion and attachment
    // translations.
    Vec3d local;
    if (a_Joint->PlainAttachment)
    {
        Quat_Multiply(&a_ParentRotation, &a_Joint->LocalRotation, &a_Joint->WorldRotation);
        Vec3d_Add(&a_Joint->LocalTranslation, &a_Joint->Attachment.Translation, &local);
    }
    else
    {
        Quat rotation;
        Quat_Multiply(&a_ParentRotation, &a_Joint->AttachmentRotation, &rotation);
        Quat_Multiply(&rotation, &a_Joint->LocalRotation, &a_Joint->WorldRotation);
        Xform_Transform(&a_Joint->Attachment, &a_Joint->LocalTranslation, &local);
    }
    Vec3d translation;
    // Only the translation goes through the parent's full transform. The rotation part of a_World
    // is rebuilt from WorldRotation below, replacing whatever the matrix held.
    Xform_Transform(&a_ParentWorld, &local, &translation);
    Quat_ToMatrix(&a_Joint->WorldRotation, a_World);
    a_World->Translation = translation;
}

// The parent's world is copied before the call so the input is never the output slot. The parent
// must already be current: Update walks joints in index order, and AppendJoint only accepts
// earlier parents.
void ComputeIndex(gePose* a_Pose, int a_Joint)
{
    Joint& joint = a_Pose->Joints[a_Joint];
    const Joint& parent = JointAt(a_Pose, joint.Parent);
    const Xform parentWorld = *WorldOf(a_Pose, joint.Parent);
    ComputeJoint(&joint, WorldOf(a_Pose, a_Joint), parentWorld, parent.WorldRotation);
}

// Any bit change in the rotation matrix counts as a difference. The translation is compared
// exactly.
bool SameXform(const Xform& a_A, const Xform& a_B)
{
    return std::memcmp(a_A.M, a_B.M, sizeof a_A.M) == 0 && a_A.Translation.x == a_B.Translation.x &&
           a_A.Translation.y == a_B.Translation.y && a_A.Translation.z == a_B.Translation.z;
}

// Recomputes lazily. It updates the parent pose first; AttachTo refuses cycles, so the recursion
// ends. It then settles RootWorld and recomputes touched joints.
void Update(gePose* a_Pose)
{
    if (a_Pose->Parent != nullptr)
    {
        gePose* parent = a_Pose->Parent;
        Update(parent);
        // A moved parent root changes every world of this pose, so the whole pose is marked.
        if (!SameXform(parent->RootWorld, a_Pose->ParentRootCache))
        {
            a_Pose->Touched = 1;
            a_Pose->Root.Touched = 1;
            a_Pose->ParentRootCache = parent->RootWorld;
        }
        const Xform before = a_Pose->RootWorld;
        if (a_Pose->AttachedByJoint)
        {
            // When hung by a joint, the joints are first computed in the pose's own frame with an
            // identity root. They are then moved by the re-rooting below.
            Xform_SetIdentity(&a_Pose->RootWorld);
            Quat_SetIdentity(&a_Pose->Root.WorldRotation);
        }
        else
        {
            const Xform& parentWorld = *WorldOf(parent, a_Pose->Root.Parent);
            Quat parentRotation;
            Quat_FromMatrix(&parentWorld, &parentRotation);
            ComputeJoint(&a_Pose->Root, &a_Pose->RootWorld, parentWorld, parentRotation);
        }
        // A parent joint that moved on its own moves this pose too.
        if (!SameXform(before, a_Pose->RootWorld) || a_Pose->AttachedByJoint)
        {
            a_Pose->Touched = 1;
            a_Pose->Root.Touched = 1;
        }
    }
    else if (a_Pose->Root.Touched)
    {
        Joint& root = a_Pose->Root;
        Quat_Multiply(&root.AttachmentRotation, &root.LocalRotation, &root.WorldRotation);
        Vec3d translation;
        Xform_Transform(&root.Attachment, &root.LocalTranslation, &translation);
        Quat_ToMatrix(&root.WorldRotation, &a_Pose->RootWorld);
        a_Pose->RootWorld.Translation = translation;
        a_Pose->Touched = 1;
    }
    if (!a_Pose->Touched)
        return;

    // Index order puts parents before children, so a touched parent marks its children before they
    // are reached. Example: if joint 0 is touched, its child joint 3 is touched and recomputed
    // too. Re-rooting overwrites worlds in place, which is why an attached-by-joint pose redoes
    // them all.
    if (a_Pose->OnlyJoint == kAllJoints || a_Pose->AttachedByJoint)
    {
        for (int j = 0; j < a_Pose->JointCount; ++j)
        {
            Joint& joint = a_Pose->Joints[j];
            if (JointAt(a_Pose, joint.Parent).Touched || a_Pose->AttachedByJoint)
                joint.Touched = 1;
            if (joint.Touched)
                ComputeIndex(a_Pose, j);
        }
        // Flags are cleared only after the whole pass, so each joint's test above still sees its
        // parent's flag.
        a_Pose->Root.Touched = 0;
        for (int j = 0; j < a_Pose->JointCount; ++j)
            a_Pose->Joints[j].Touched = 0;
    }
    else if (JointValid(a_Pose, a_Pose->OnlyJoint))
    {
        // The chain from the topmost ancestor down (parents precede children).
        std::vector<int> chain;
        // This branch leaves Touched flags set, so a later full update still recomputes joints
        // outside the chain. If OnlyJoint is the root joint, neither branch runs and only
        // RootWorld was refreshed.
        for (int j = a_Pose->OnlyJoint; j != GE_POSE_ROOT_JOINT; j = a_Pose->Joints[j].Parent)
            chain.push_back(j);
        for (auto j = chain.rbegin(); j != chain.rend(); ++j)
            ComputeIndex(a_Pose, *j);
    }

    // ma is the parent joint's world times the root attachment. reroot = ma * inverse(slave world)
    // is applied to every joint world, so the slave joint lands exactly on ma. The inverse is
    // taken before the loop changes the slave's own world.
    if (a_Pose->AttachedByJoint)
    {
        gePose* parent = a_Pose->Parent;
        const Xform& m = *WorldOf(parent, a_Pose->Root.Parent);
        Xform a;
        Quat_ToMatrix(&a_Pose->Root.AttachmentRotation, &a);
        a.Translation = a_Pose->Root.Attachment.Translation;
        Xform ma;
        Xform_Multiply(&m, &a, &ma);
        a_Pose->RootWorld = ma;
        if (JointValid(a_Pose, a_Pose->SlaveJoint))
        {
            Xform inverse, reroot;
            Xform_GetRigidInverse(WorldOf(a_Pose, a_Pose->SlaveJoint), &inverse);
            Xform_Multiply(&ma, &inverse, &reroot);
            for (int j = 0; j < a_Pose->JointCount; ++j)
            {
                Xform* world = WorldOf(a_Pose, j);
                const Xform old = *world;
                Xform_Multiply(&reroot, &old, world);
            }
        }
    }
    a_Pose->Touched = 0;
}

// Paths are sampled by index only when the motion keeps the pose's joint
// names in order and has a path for every joint at every level.
bool CoversByIndex(const geMotion* a_Motion, int32_t a_JointCount)
{
    // A motion with submotions needs every submotion to match. A leaf needs exactly one path per
    // joint.
    const int32_t subs = geMotion_GetSubMotionCount(a_Motion);
    if (subs > 0)
    {
        for (int32_t i = 0; i < subs; ++i)
            if (!CoversByIndex(geMotion_GetSubMotion(a_Motion, i), a_JointCount))
                return false;
        return true;
    }
    return geMotion_GetPathCount(a_Motion) == a_JointCount;
}

// Example: names and checksum match, but the motion has 30 paths for 31 joints, so sampling falls
// back to lookups by name.
bool NamesMatch(const gePose* a_Pose, const geMotion* a_Motion)
{
    return geMotion_HasNames(a_Motion) && geMotion_GetNameChecksum(a_Motion) == a_Pose->NameChecksum &&
           CoversByIndex(a_Motion, a_Pose->JointCount);
}

// The translation is scaled after sampling, so motion translations are in unscaled units like
// UnscaledTranslation.
bool SampleJoint(gePose* a_Pose, geMotion* a_Motion, bool a_ByIndex, int a_Joint, float a_Time, Quat* a_Rotation,
                 Vec3d* a_Translation)
{
    const bool ok = a_ByIndex ? geMotion_SampleChannelsByIndex(a_Motion, a_Joint, a_Time, a_Rotation, a_Translation)
                              : geMotion_SampleChannels(a_Motion, StrBlock_GetString(a_Pose->JointNames, a_Joint),
                                                        a_Time, a_Rotation, a_Translation);
    if (!ok)
        return false;
    a_Translation->x *= a_Pose->Scale.x;
    a_Translation->y *= a_Pose->Scale.y;
    a_Translation->z *= a_Pose->Scale.z;
    return true;
}

// The root's candidate motion transform: rootXform * base, either alone, or none.
bool RootCandidate(geMotion* a_Motion, float a_Time, const Xform* a_RootXform, Xform* a_Result)
{
    // With both present, a_RootXform is applied on the left of the motion's base transform.
    Xform base;
    const bool hasBase = a_Motion != nullptr && geMotion_SampleBaseTransform(a_Motion, a_Time, &base);
    if (hasBase && a_RootXform != nullptr)
        Xform_Multiply(a_RootXform, &base, a_Result);
    else if (hasBase)
        *a_Result = base;
    else if (a_RootXform != nullptr)
        *a_Result = *a_RootXform;
    else
        return false;
    return true;
}

// An attached pose's root follows its parent, so any root transform from the motion is ignored.
// When there is no candidate, the root's motion is left unchanged.
void SetRootFromMotion(gePose* a_Pose, geMotion* a_Motion, float a_Time, const Xform* a_RootXform)
{
    Xform root;
    if (a_Pose->Parent != nullptr || !RootCandidate(a_Motion, a_Time, a_RootXform, &root))
        return;
    Quat_FromMatrix(&root, &a_Pose->Root.LocalRotation);
    a_Pose->Root.LocalTranslation = root.Translation;
    a_Pose->Root.Touched = 1;
}

// An amount of 0 keeps the current motion, and 1 reaches the sample. Example: amount 0.25, current
// x 0 and target x 8 give x 2. The rotation takes the shortest slerp.
void Blend(Joint* a_Joint, const Quat& a_Rotation, const Vec3d& a_Translation, float a_Amount)
{
    Quat_SlerpShortest(&a_Joint->LocalRotation, &a_Rotation, a_Amount, &a_Joint->LocalRotation);
    Vec3d difference;
    Vec3d_Subtract(&a_Translation, &a_Joint->LocalTranslation, &difference);
    Vec3d_AddScaled(&a_Joint->LocalTranslation, a_Amount, &difference, &a_Joint->LocalTranslation);
}

// Counts joints with a zero CoverMark that this leaf motion has a path for: all of them when names
// match by index, otherwise by name lookup. Counted joints are marked unless a_DontMark is set.
int CountLeaf(gePose* a_Pose, const geMotion* a_Motion, int a_DontMark)
{
    const bool all = NamesMatch(a_Pose, a_Motion);
    int count = 0;
    for (int j = 0; j < a_Pose->JointCount; ++j)
    {
        Joint& joint = a_Pose->Joints[j];
        if (joint.CoverMark != 0)
            continue;
        if (!all && geMotion_GetPathNamed(a_Motion, StrBlock_GetString(a_Pose->JointNames, j)) == nullptr)
            continue;
        count += 1;
        if (!a_DontMark)
            joint.CoverMark = 1;
    }
    return count;
}
} // namespace

// The cleared allocation leaves JointCount 0, Joints null and Parent null. The checksum of the
// empty name block is stored so it matches the names from the start.
gePose* gePose_Create(void)
{
    gePose* pose = static_cast<gePose*>(Mem_AllocateClear(sizeof(gePose)));
    if (pose == nullptr || (pose->JointNames = StrBlock_Create()) == nullptr ||
        (pose->WorldTransforms = XFArray_Create(0)) == nullptr)
    {
        if (pose != nullptr)
        {
            StrBlock_Destroy(&pose->JointNames);
            Mem_Free(pose);
        }
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "pose");
        return nullptr;
    }
    Vec3d_Set(&pose->Scale, 1.0f, 1.0f, 1.0f);
    InitJoint(&pose->Root, GE_POSE_ROOT_JOINT, nullptr, pose->Scale);
    Xform_SetIdentity(&pose->RootWorld);
    Xform_SetIdentity(&pose->ParentRootCache);
    pose->NameChecksum = StrBlock_Checksum(pose->JointNames);
    pose->OnlyJoint = kAllJoints;
    pose->SlaveJoint = GE_POSE_ROOT_JOINT;
    pose->Touched = 1;
    return pose;
}

// Tolerates a null pointer or pointee. Sets the caller's pointer to null after freeing.
void gePose_Destroy(gePose** a_Pose)
{
    if (a_Pose == nullptr || *a_Pose == nullptr)
        return;
    gePose* pose = *a_Pose;
    StrBlock_Destroy(&pose->JointNames);
    XFArray_Destroy(&pose->WorldTransforms);
    if (pose->Joints != nullptr)
        Mem_Free(pose->Joints);
    Mem_Free(pose);
    *a_Pose = nullptr;
}

// The parent must be the root or an existing joint, which keeps parents before children for
// Update. The byte size is checked against INT32_MAX before the cast to uint32_t. The new world
// array is built first, so early failures leave the pose as it was.
int gePose_AppendJoint(gePose* a_Pose, int a_Parent, const char* a_Name, const Xform* a_Attachment, int* a_Index)
{
    if (a_Parent < GE_POSE_ROOT_JOINT || a_Parent >= a_Pose->JointCount)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "joint parent is not an earlier joint");
        return 0;
    }
    const int64_t count = static_cast<int64_t>(a_Pose->JointCount) + 1;
    if (!ActorIO::FitsIn(count, sizeof(Joint), INT32_MAX))
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "joints");
        return 0;
    }
    XFArray* worlds = XFArray_Create(static_cast<int32_t>(count));
    if (worlds == nullptr)
        return 0;
    Joint* joints = static_cast<Joint*>(Mem_Realloc(a_Pose->Joints, static_cast<uint32_t>(count * sizeof(Joint))));
    if (joints == nullptr)
    {
        XFArray_Destroy(&worlds);
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "joints");
        return 0;
    }
    a_Pose->Joints = joints;
    if (!StrBlock_Append(&a_Pose->JointNames, a_Name != nullptr ? a_Name : ""))
    {
        XFArray_Destroy(&worlds);
        return 0;
    }
    // The joints already there keep their world transforms.
    int32_t oldCount, newCount;
    // The fresh array's new last slot is not copied. The new joint's Touched flag makes Update
    // fill it.
    const Xform* old = XFArray_GetElements(a_Pose->WorldTransforms, &oldCount);
    Xform* fresh = XFArray_GetElements(worlds, &newCount);
    for (int32_t i = 0; i < oldCount; ++i)
        fresh[i] = old[i];
    XFArray_Destroy(&a_Pose->WorldTransforms);
    a_Pose->WorldTransforms = worlds;
    InitJoint(&joints[a_Pose->JointCount], a_Parent, a_Attachment, a_Pose->Scale);
    if (a_Index != nullptr)
        *a_Index = a_Pose->JointCount;
    a_Pose->JointCount += 1;
    a_Pose->Touched = 1;
    a_Pose->NameChecksum = StrBlock_Checksum(a_Pose->JointNames);
    return 1;
}

int gePose_GetJointCount(const gePose* a_Pose)
{
    return a_Pose->JointCount;
}

const char* gePose_GetJointName(const gePose* a_Pose, int a_Joint)
{
    return JointValid(a_Pose, a_Joint) ? StrBlock_GetString(a_Pose->JointNames, a_Joint) : nullptr;
}

// a_Index is written only when the name is found.
int gePose_FindJoint(const gePose* a_Pose, const char* a_Name, int* a_Index)
{
    if (a_Name == nullptr)
        return 0;
    int32_t index;
    if (!StrBlock_Find(a_Pose->JointNames, a_Name, &index))
        return 0;
    *a_Index = index;
    return 1;
}

// The returned translation is the scaled one.
int gePose_GetJointAttachment(const gePose* a_Pose, int a_Joint, Xform* a_Xform)
{
    if (!JointOrRoot(a_Pose, a_Joint))
        return 0;
    *a_Xform = JointAt(a_Pose, a_Joint).Attachment;
    return 1;
}

// The translation is stored as given and as the unscaled value. A later gePose_SetScale rescales
// it from that value. The plain flag is recomputed from the new rotation.
int gePose_SetJointAttachment(gePose* a_Pose, int a_Joint, const Xform* a_Xform)
{
    if (!JointOrRoot(a_Pose, a_Joint))
        return 0;
    Joint& joint = JointAt(a_Pose, a_Joint);
    joint.Attachment = *a_Xform;
    Quat_FromMatrix(a_Xform, &joint.AttachmentRotation);
    joint.UnscaledTranslation = a_Xform->Translation;
    SetPlain(&joint);
    joint.Touched = 1;
    a_Pose->Touched = 1;
    return 1;
}

int gePose_GetJointLocalTransform(const gePose* a_Pose, int a_Joint, Xform* a_Xform)
{
    if (!JointOrRoot(a_Pose, a_Joint))
        return 0;
    const Joint& joint = JointAt(a_Pose, a_Joint);
    Quat_ToMatrix(&joint.LocalRotation, a_Xform);
    a_Xform->Translation = joint.LocalTranslation;
    return 1;
}

int gePose_SetJointLocalTransform(gePose* a_Pose, int a_Joint, const Xform* a_Xform)
{
    if (!JointOrRoot(a_Pose, a_Joint))
        return 0;
    Joint& joint = JointAt(a_Pose, a_Joint);
    Quat_FromMatrix(a_Xform, &joint.LocalRotation);
    joint.LocalTranslation = a_Xform->Translation;
    joint.Touched = 1;
    a_Pose->Touched = 1;
    return 1;
}

// Runs Update first, so pending changes are computed before the world is read.
int gePose_GetJointTransform(gePose* a_Pose, int a_Joint, Xform* a_Xform)
{
    if (!JointOrRoot(a_Pose, a_Joint))
        return 0;
    Update(a_Pose);
    *a_Xform = *WorldOf(a_Pose, a_Joint);
    return 1;
}

// The array belongs to the pose. gePose_AppendJoint destroys it and installs a new one.
const XFArray* gePose_GetAllJointTransforms(gePose* a_Pose)
{
    Update(a_Pose);
    return a_Pose->WorldTransforms;
}

void gePose_GetScale(const gePose* a_Pose, Vec3d* a_Scale)
{
    *a_Scale = a_Pose->Scale;
}

// Rescales from UnscaledTranslation, so calls do not compound: scale 2 then scale 3 gives three
// times the original, not six. The root's attachment is not rescaled.
void gePose_SetScale(gePose* a_Pose, const Vec3d* a_Scale)
{
    a_Pose->Scale = *a_Scale;
    for (int j = 0; j < a_Pose->JointCount; ++j)
    {
        Joint& joint = a_Pose->Joints[j];
        joint.Attachment.Translation.x = joint.UnscaledTranslation.x * a_Scale->x;
        joint.Attachment.Translation.y = joint.UnscaledTranslation.y * a_Scale->y;
        joint.Attachment.Translation.z = joint.UnscaledTranslation.z * a_Scale->z;
        joint.Touched = 1;
    }
    a_Pose->Touched = 1;
}

// Every joint's motion returns to identity. The root's motion is replaced only for an unattached
// pose given a_RootXform; otherwise it is kept.
void gePose_ResetMotion(gePose* a_Pose, const Xform* a_RootXform)
{
    a_Pose->OnlyJoint = kAllJoints;
    if (a_Pose->Parent == nullptr)
    {
        a_Pose->Root.Touched = 1;
        if (a_RootXform != nullptr)
        {
            Quat_FromMatrix(a_RootXform, &a_Pose->Root.LocalRotation);
            a_Pose->Root.LocalTranslation = a_RootXform->Translation;
        }
    }
    // Every joint is touched too, so a pose hung from another one is redone.
    for (int j = 0; j < a_Pose->JointCount; ++j)
    {
        Joint& joint = a_Pose->Joints[j];
        Vec3d_Clear(&joint.LocalTranslation);
        Quat_SetIdentity(&joint.LocalRotation);
        joint.Touched = 1;
    }
    a_Pose->Touched = 1;
}

// Only joints the motion could sample are marked touched. With a null motion, only the root may
// change.
void gePose_SampleMotion(gePose* a_Pose, geMotion* a_Motion, float a_Time, const Xform* a_RootXform)
{
    a_Pose->OnlyJoint = kAllJoints;
    SetRootFromMotion(a_Pose, a_Motion, a_Time, a_RootXform);
    if (a_Motion != nullptr)
    {
        const bool byIndex = NamesMatch(a_Pose, a_Motion);
        for (int j = 0; j < a_Pose->JointCount; ++j)
        {
            Joint& joint = a_Pose->Joints[j];
            if (SampleJoint(a_Pose, a_Motion, byIndex, j, a_Time, &joint.LocalRotation, &joint.LocalTranslation))
                joint.Touched = 1;
        }
    }
    a_Pose->Touched = 1;
}

// Samples only the joint and its ancestors. OnlyJoint then makes the next Update recompute just
// that chain. Passing the root joint samples no joints.
int gePose_SampleMotionForJoint(gePose* a_Pose, geMotion* a_Motion, float a_Time, const Xform* a_RootXform,
                                int a_Joint)
{
    if (!JointOrRoot(a_Pose, a_Joint))
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "joint index");
        return 0;
    }
    SetRootFromMotion(a_Pose, a_Motion, a_Time, a_RootXform);
    if (a_Motion != nullptr)
    {
        const bool byIndex = NamesMatch(a_Pose, a_Motion);
        for (int j = a_Joint; j != GE_POSE_ROOT_JOINT; j = a_Pose->Joints[j].Parent)
        {
            Joint& joint = a_Pose->Joints[j];
            if (SampleJoint(a_Pose, a_Motion, byIndex, j, a_Time, &joint.LocalRotation, &joint.LocalTranslation))
                joint.Touched = 1;
        }
    }
    a_Pose->OnlyJoint = a_Joint;
    a_Pose->Touched = 1;
    return 1;
}

void gePose_MixMotion(gePose* a_Pose, geMotion* a_Motion, float a_Time, const Xform* a_RootXform, float a_Amount,
                      int a_Eased)
{
    // With easing, the amount follows t*t*(3-2t). Example: 0.25 becomes 0.15625, and 0.5 stays
    // 0.5. The amount is not clamped.
    float t = a_Amount;
    if (a_Eased)
        t = t * t * (3.0f - 2.0f * t);
    a_Pose->OnlyJoint = kAllJoints;
    Xform root;
    if (a_Pose->Parent == nullptr && RootCandidate(a_Motion, a_Time, a_RootXform, &root))
    {
        Quat rotation;
        Quat_FromMatrix(&root, &rotation);
        Blend(&a_Pose->Root, rotation, root.Translation, t);
        a_Pose->Root.Touched = 1;
    }
    if (a_Motion != nullptr)
    {
        const bool byIndex = NamesMatch(a_Pose, a_Motion);
        for (int j = 0; j < a_Pose->JointCount; ++j)
        {
            Quat rotation;
            Vec3d translation;
            if (!SampleJoint(a_Pose, a_Motion, byIndex, j, a_Time, &rotation, &translation))
                continue;
            Blend(&a_Pose->Joints[j], rotation, translation, t);
            a_Pose->Joints[j].Touched = 1;
        }
    }
    a_Pose->Touched = 1;
}

// Walking the parent chain refuses cycles, for example attaching A to B when B already hangs from
// A. The root attachment is initialised with unit scale, and Root.Parent becomes the parent's
// joint.
int gePose_AttachTo(gePose* a_Pose, int a_SlaveJoint, gePose* a_Parent, int a_ParentJoint, const Xform* a_Xform)
{
    for (const gePose* p = a_Parent; p != nullptr; p = p->Parent)
        if (p == a_Pose)
        {
            ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "pose attached to itself");
            return 0;
        }
    if (!JointOrRoot(a_Pose, a_SlaveJoint) || !JointOrRoot(a_Parent, a_ParentJoint))
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "joint index");
        return 0;
    }
    a_Pose->SlaveJoint = a_SlaveJoint;
    a_Pose->Parent = a_Parent;
    a_Pose->AttachedByJoint = a_SlaveJoint != GE_POSE_ROOT_JOINT ? 1 : 0;
    InitJoint(&a_Pose->Root, a_ParentJoint, a_Xform, Vec3d{1.0f, 1.0f, 1.0f});
    a_Pose->Touched = 1;
    a_Pose->ParentRootCache = a_Parent->RootWorld;
    return 1;
}

// InitJoint also zeroes the root's motion transform, so the root returns to identity.
void gePose_DetachFrom(gePose* a_Pose)
{
    a_Pose->Parent = nullptr;
    a_Pose->AttachedByJoint = 0;
    a_Pose->SlaveJoint = GE_POSE_ROOT_JOINT;
    InitJoint(&a_Pose->Root, GE_POSE_ROOT_JOINT, nullptr, Vec3d{1.0f, 1.0f, 1.0f});
    a_Pose->Touched = 1;
}

// CountLeaf skips joints whose mark is nonzero, so clearing with 0 makes every joint countable
// again.
void gePose_ClearCoverMarks(gePose* a_Pose, int a_Value)
{
    for (int j = 0; j < a_Pose->JointCount; ++j)
        a_Pose->Joints[j].CoverMark = a_Value;
}

// A null motion counts every joint. For a composite motion the result is the largest submotion
// count. While marking, later submotions see earlier marks. Example: A covers 3 unmarked joints
// and B covers those 3 plus 2 more, so B counts 2 and the result is 3.
int gePose_CountUncoveredJoints(gePose* a_Pose, const geMotion* a_Motion, int a_DontMark)
{
    if (a_Motion == nullptr)
        return a_Pose->JointCount;
    const int32_t subs = geMotion_GetSubMotionCount(a_Motion);
    if (subs > 0)
    {
        int largest = 0;
        for (int32_t i = 0; i < subs; ++i)
        {
            const int count = gePose_CountUncoveredJoints(a_Pose, geMotion_GetSubMotion(a_Motion, i), a_DontMark);
            largest = count > largest ? count : largest;
        }
        return largest;
    }
    return CountLeaf(a_Pose, a_Motion, a_DontMark);
}
