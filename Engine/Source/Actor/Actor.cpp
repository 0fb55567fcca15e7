// Actors: creation from a definition, pose setting through motions and
// cues, bones by name, bone boxes and the extent and render-hint boxes.
#include "Actor.h"

#include "ActorDef.h"
#include "ActorFileIO.h"
#include "Body.h"
#include "Engine/Mem.h"
#include "Motion.h"
#include "Path.h"
#include "Pose.h"
#include "Puppet.h"

#include <cstring>

// Wraps one placed instance of an actor definition. Creation builds a pose with one joint per body
// bone, in bone order, so a bone index from the body also serves as a joint index in the pose.
// Motions are either sampled straight into the pose or layered as cues in a single cue motion.
// StepCues moves the cue offsets on, prunes finished or hidden cues, samples at time 0 and opens
// the step's event window. Bone names resolve through the body, with null meaning the root joint,
// and the pose carries scaled body boxes into world space. The puppet that CreatePuppet makes
// gates every drawing, lighting and material call.
struct geActor
{
    // Counts references beyond creation. Destroy only decrements while this is at least 1, and
    // frees the actor once it is 0.
    int32_t RefCount;
    // Null from creation until CreatePuppet; every HasPuppet-gated call fails with a logged error
    // while it stays null.
    gePuppet* Puppet;
    gePose* Pose;
    // Always 0 or 1, handed to gePose_MixMotion by BlendPose; creation sets 1.
    int32_t BlendingType;
    // Create adds one reference to the definition, and Destroy gives it back through
    // geActorDef_Destroy.
    geActorDef* ActorDefinition;
    // Each sub-motion is one cue, newest last; AddCue appends and AdvanceCues prunes.
    geMotion* CueMotion;
    // Kept relative to the bone at BoundingBoxCenterBoneIndex; GetExtBox adds that bone's world
    // translation on every call.
    ExtentBox BoundingBox;
    int32_t BoundingBoxCenterBoneIndex;
    // The last bone resolved for the per-bone cue calls, kept so that a repeated name skips the
    // body lookup.
    int32_t StepBoneIndex;
    void* UserData;
    // Relative to the bone at RenderHintExtentBoxCenterBoneIndex, like BoundingBox.
    ExtentBox RenderHintExtentBox;
    int32_t RenderHintExtentBoxCenterBoneIndex;
    // 0 when the last box given to SetRenderHintBox had all six coordinates zero, else 1; the
    // zero-cleared creation leaves it 0.
    int32_t RenderHintExtentBoxEnabled;
};

namespace
{
// EmptyBox puts Min at +9e9 and Max at -9e9 on every axis, so the box starts inverted, with Min
// above Max.
constexpr float kEmptyBox = 9e9f;
// CueDone treats a cue whose blend amount at time 0 is above this as still visible.
constexpr float kDoneAmount = 0.0001f;
// Cues blended below this amount reach gePose_CountUncoveredJoints with its flag set; at or above
// it the flag is clear.
constexpr float kFullAmount = 0.999f;

// Raised by each successful Create and lowered when Destroy frees; geActor_GetCount returns it.
int g_LiveActors = 0;
int g_ActorReferences = 0;

const geBody* BodyOf(const geActor* a_Actor)
{
    return geActorDef_GetBody(a_Actor->ActorDefinition);
}

// Null gives the root (-1); an unknown name fails and is logged with the name.
bool FindBone(const geActor* a_Actor, const char* a_Name, int* a_Index)
{
    if (a_Name == nullptr)
    {
        *a_Index = GE_POSE_ROOT_JOINT;
        return true;
    }
    // geBody_GetBoneByName requires the attachment and parent outputs, but only the index is kept.
    int parent;
    Xform attachment;
    if (geBody_GetBoneByName(BodyOf(a_Actor), a_Name, a_Index, &attachment, &parent))
        return true;
    ErrorLog_Add(ACTOR_ERR_NAME, "", __FILE__, __LINE__, "unknown bone", a_Name);
    return false;
}

// Resolves the bone of the cue stepping, keeping the last one when its
// name is asked for again.
bool ResolveStepBone(geActor* a_Actor, const char* a_Name)
{
    if (a_Name == nullptr)
    {
        a_Actor->StepBoneIndex = GE_POSE_ROOT_JOINT;
        return true;
    }
    // Compares with the joint name at the cached index; when the pose gives no name there, the
    // full lookup below runs.
    const char* cached = gePose_GetJointName(a_Actor->Pose, a_Actor->StepBoneIndex);
    if (cached != nullptr && std::strcmp(cached, a_Name) == 0)
        return true;
    int index;
    if (!FindBone(a_Actor, a_Name, &index))
        return false;
    a_Actor->StepBoneIndex = index;
    return true;
}

void Enclose(ExtentBox* a_Box, const Vec3d& a_Corner, const Vec3d& a_DX, const Vec3d& a_DY, const Vec3d& a_DZ)
{
    // Bits 0, 1 and 2 of i choose whether DX, DY and DZ are added, so the loop visits all eight
    // corners; i = 5 (binary 101) gives Corner + DX + DZ.
    for (int i = 0; i < 8; ++i)
    {
        Vec3d p = a_Corner;
        if (i & 1)
            Vec3d_Add(&p, &a_DX, &p);
        if (i & 2)
            Vec3d_Add(&p, &a_DY, &p);
        if (i & 4)
            Vec3d_Add(&p, &a_DZ, &p);
        ExtentBox_ExtendToEnclose(a_Box, &p);
    }
}

void EmptyBox(ExtentBox* a_Box)
{
    Vec3d_Set(&a_Box->Min, kEmptyBox, kEmptyBox, kEmptyBox);
    Vec3d_Set(&a_Box->Max, -kEmptyBox, -kEmptyBox, -kEmptyBox);
}

// The translation of a bone's world transform (-1: the root).
Vec3d BoneTranslation(geActor* a_Actor, int a_Bone)
{
    Xform world;
    // When the pose gives no transform for the bone, identity is used, so the translation is zero
    // and the box stays where it was stored.
    if (!gePose_GetJointTransform(a_Actor->Pose, a_Bone, &world))
        Xform_SetIdentity(&world);
    return world.Translation;
}

bool HasPuppet(const geActor* a_Actor)
{
    if (a_Actor->Puppet != nullptr)
        return true;
    ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "actor without puppet");
    return false;
}

// A cue is done when its blend amount at time 0 is at most 0.0001 and its blend path's last key is
// no later than minus its offset. Example: a cue at offset 0 whose last key is at 2 is kept even
// at amount 0, since 2 <= 0 fails; after steps totalling 3 the offset is -3, 2 <= 3 holds, and the
// cue is dropped.
bool CueDone(geMotion* a_Cue, int a_Index)
{
    if (geMotion_GetBlendAmount(a_Cue, a_Index, 0.0f) > kDoneAmount)
        return false;
    const gePath* blend = geMotion_GetBlendPath(a_Cue, a_Index);
    const int32_t keys = blend != nullptr ? gePath_GetKeyCount(blend, GE_PATH_TRANSLATION_CHANNEL) : 0;
    // A faded cue with no blend path or no keys has nothing pending, so it is done; a last key
    // that cannot be read is treated the same way.
    if (keys == 0)
        return true;
    float last;
    Xform key;
    if (!gePath_GetKey(blend, keys - 1, GE_PATH_TRANSLATION_CHANNEL, &last, &key))
        return true;
    // Minus the offset grows by a_Time on every step, so this turns true once enough time has
    // passed.
    return last <= -geMotion_GetTimeOffset(a_Cue, a_Index);
}

// Steps 1 and 2 of cue stepping: time moves on, finished and hidden cues go.
void AdvanceCues(geActor* a_Actor, float a_Time)
{
    geMotion* cues = a_Actor->CueMotion;
    // Marks are cleared before the newest-to-oldest pass, so each cue is counted only against the
    // newer cues of this step.
    gePose_ClearCoverMarks(a_Actor->Pose, 0);
    // Walking down from the last index lets DropSubMotion remove cue n without shifting the cues
    // still to be visited.
    for (int32_t n = geMotion_GetSubMotionCount(cues) - 1; n >= 0; --n)
    {
        // Moving every offset back by a_Time is what lets the following sample at time 0 stand for
        // the new current time.
        geMotion_SetTimeOffset(cues, n, geMotion_GetTimeOffset(cues, n) - a_Time);
        bool remove = CueDone(cues, n);
        if (!remove)
        {
            const float amount = geMotion_GetBlendAmount(cues, n, 0.0f);
            const int uncovered =
                gePose_CountUncoveredJoints(a_Actor->Pose, geMotion_GetSubMotion(cues, n), amount < kFullAmount);
            // A cue with no uncovered joint is dropped as well, even when CueDone said it is not
            // done.
            remove = uncovered == 0;
        }
        if (remove)
            geMotion_DropSubMotion(cues, n);
    }
}
} // namespace

geActor* geActor_Create(geActorDef* a_Def)
{
    // A definition without a body cannot give the bones the pose is built from.
    if (!geActorDef_IsValid(a_Def) || geActorDef_GetBody(a_Def) == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "actor definition without body");
        return nullptr;
    }
    // Zero-cleared memory gives RefCount 0, a null puppet and user data, zero boxes and a disabled
    // render hint.
    geActor* actor = static_cast<geActor*>(Mem_AllocateClear(sizeof(geActor)));
    if (actor == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "actor");
        return nullptr;
    }
    // 1 is the value SetBlendingType stores for any non-zero type.
    actor->BlendingType = 1;
    actor->ActorDefinition = a_Def;
    actor->Pose = gePose_Create();
    actor->CueMotion = geMotion_Create(1);
    actor->BoundingBoxCenterBoneIndex = GE_POSE_ROOT_JOINT;
    actor->StepBoneIndex = GE_POSE_ROOT_JOINT;
    actor->RenderHintExtentBoxCenterBoneIndex = GE_POSE_ROOT_JOINT;
    bool ok = actor->Pose != nullptr && actor->CueMotion != nullptr;
    const geBody* body = geActorDef_GetBody(a_Def);
    // Joints are appended in bone order with each bone's parent and rest attachment. The check
    // index == i ensures that joint i is bone i, which GetBoneBoxCorners relies on when it uses
    // one index for both body and pose.
    for (int i = 0; ok && i < geBody_GetBoneCount(body); ++i)
    {
        const char* name;
        Xform attachment;
        int parent, index;
        ok = geBody_GetBone(body, i, &name, &attachment, &parent) &&
             gePose_AppendJoint(actor->Pose, parent, name, &attachment, &index) && index == i;
    }
    // Any failure, including a missing pose or cue motion, destroys both before the actor, and the
    // definition gets no reference.
    if (!ok)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "actor pose");
        gePose_Destroy(&actor->Pose);
        geMotion_Destroy(&actor->CueMotion);
        Mem_Free(actor);
        return nullptr;
    }
    // Only a finished actor references the definition.
    geActorDef_AddRef(a_Def);
    g_LiveActors += 1;
    return actor;
}

int geActor_AddRef(geActor* a_Actor)
{
    // Always returns 1.
    a_Actor->RefCount += 1;
    g_ActorReferences += 1;
    return 1;
}

int geActor_Destroy(geActor** a_Actor)
{
    if (a_Actor == nullptr || *a_Actor == nullptr)
        return 0;
    geActor* actor = *a_Actor;
    // Example: Create, then AddRef twice; the first two Destroy calls return 0 and leave the
    // handle set, and the third frees the actor and returns 1.
    if (actor->RefCount >= 1)
    {
        actor->RefCount -= 1;
        g_ActorReferences -= 1;
        return 0;
    }
    // Gives back the reference Create added; geActorDef_Destroy decrements while the definition's
    // count is above 0 and frees it only at 0.
    geActorDef_Destroy(&actor->ActorDefinition);
    gePuppet_Destroy(&actor->Puppet);
    gePose_Destroy(&actor->Pose);
    geMotion_Destroy(&actor->CueMotion);
    Mem_Free(actor);
    *a_Actor = nullptr;
    g_LiveActors -= 1;
    return 1;
}

int geActor_IsValid(const geActor* a_Actor)
{
    // Checks the definition's self-pointer, both owned objects and the body.
    return a_Actor != nullptr && geActorDef_IsValid(a_Actor->ActorDefinition) && a_Actor->Pose != nullptr &&
                   a_Actor->CueMotion != nullptr && geBody_IsValid(BodyOf(a_Actor))
               ? 1
               : 0;
}

int geActor_GetCount(void)
{
    return g_LiveActors;
}

geActorDef* geActor_GetActorDef(const geActor* a_Actor)
{
    return a_Actor->ActorDefinition;
}

gePuppet* geActor_GetPuppet(const geActor* a_Actor)
{
    return a_Actor->Puppet;
}

void geActor_SetUserData(geActor* a_Actor, void* a_UserData)
{
    a_Actor->UserData = a_UserData;
}

void* geActor_GetUserData(const geActor* a_Actor)
{
    return a_Actor->UserData;
}

int geActor_SetBlendingType(geActor* a_Actor, int a_Type)
{
    // Any non-zero type becomes 1.
    a_Actor->BlendingType = a_Type != 0 ? 1 : 0;
    return 1;
}

int geActor_SetPose(geActor* a_Actor, geMotion* a_Motion, float a_Time, const Xform* a_RootXform)
{
    gePose_SampleMotion(a_Actor->Pose, a_Motion, a_Time, a_RootXform);
    return 1;
}

int geActor_BlendPose(geActor* a_Actor, geMotion* a_Motion, float a_Time, const Xform* a_RootXform, float a_Amount)
{
    gePose_MixMotion(a_Actor->Pose, a_Motion, a_Time, a_RootXform, a_Amount, a_Actor->BlendingType);
    return 1;
}

int geActor_ClearPose(geActor* a_Actor, const Xform* a_RootXform)
{
    gePose_ResetMotion(a_Actor->Pose, a_RootXform);
    return 1;
}

int geActor_SetScale(geActor* a_Actor, float a_X, float a_Y, float a_Z)
{
    const Vec3d scale = {a_X, a_Y, a_Z};
    // This scale also scales the body boxes in GetBoneBoxCorners.
    gePose_SetScale(a_Actor->Pose, &scale);
    return 1;
}

int geActor_GetScale(const geActor* a_Actor, Vec3d* a_Scale)
{
    gePose_GetScale(a_Actor->Pose, a_Scale);
    return 1;
}

int geActor_FindBoneIndex(const geActor* a_Actor, const char* a_Name, int* a_Index)
{
    return FindBone(a_Actor, a_Name, a_Index) ? 1 : 0;
}

int geActor_GetBoneTransform(geActor* a_Actor, const char* a_Name, Xform* a_Xform)
{
    int index;
    if (!FindBone(a_Actor, a_Name, &index))
        return 0;
    // FindBone's -1 for a null name reaches the pose as the root joint.
    return gePose_GetJointTransform(a_Actor->Pose, index, a_Xform);
}

int geActor_SetBoneTransform(geActor* a_Actor, const char* a_Name, const Xform* a_Xform)
{
    int index;
    if (!FindBone(a_Actor, a_Name, &index))
        return 0;
    // Writes the joint's parent-relative attachment, the counterpart that GetBoneAttachment reads
    // back, not the world transform that GetBoneTransform returns.
    return gePose_SetJointAttachment(a_Actor->Pose, index, a_Xform);
}

int geActor_GetBoneAttachment(const geActor* a_Actor, const char* a_Name, Xform* a_Xform)
{
    int index;
    if (!FindBone(a_Actor, a_Name, &index))
        return 0;
    return gePose_GetJointAttachment(a_Actor->Pose, index, a_Xform);
}

int geActor_GetBoneBoxCorners(geActor* a_Actor, int a_Index, Vec3d* a_Corner, Vec3d* a_DX, Vec3d* a_DY, Vec3d* a_DZ)
{
    Vec3d min, max;
    if (!geBody_GetBoundingBox(BodyOf(a_Actor), a_Index, &min, &max))
        return 0;
    // Min above max on x marks an empty box, which is reported as no box.
    if (min.x > max.x)
        return 0;
    Vec3d scale;
    gePose_GetScale(a_Actor->Pose, &scale);
    // Scaled per axis before the world transform: min (-1,0,0) and max (1,2,3) with scale 2 become
    // (-2,0,0) and (2,4,6).
    min = {min.x * scale.x, min.y * scale.y, min.z * scale.z};
    max = {max.x * scale.x, max.y * scale.y, max.z * scale.z};
    Xform world;
    if (!gePose_GetJointTransform(a_Actor->Pose, a_Index, &world))
        return 0;
    // Only the corner is moved by the full transform.
    Xform_Transform(&world, &min, a_Corner);
    const Vec3d dx = {max.x - min.x, 0.0f, 0.0f};
    const Vec3d dy = {0.0f, max.y - min.y, 0.0f};
    const Vec3d dz = {0.0f, 0.0f, max.z - min.z};
    // Edges are directions, so they are rotated but not translated; the example above gives edges
    // of length 4, 4 and 6 along the bone's rotated axes.
    Xform_Rotate(&world, &dx, a_DX);
    Xform_Rotate(&world, &dy, a_DY);
    Xform_Rotate(&world, &dz, a_DZ);
    return 1;
}

int geActor_GetBoneBoxCornersByName(geActor* a_Actor, const char* a_Name, Vec3d* a_Corner, Vec3d* a_DX,
                                    Vec3d* a_DY, Vec3d* a_DZ)
{
    int index;
    if (!FindBone(a_Actor, a_Name, &index))
        return 0;
    if (!geActor_GetBoneBoxCorners(a_Actor, index, a_Corner, a_DX, a_DY, a_DZ))
    {
        // The inner call has no name to report, so the name is logged here.
        ErrorLog_Add(ACTOR_ERR_ARGUMENT, "", __FILE__, __LINE__, "bone without box", a_Name);
        return 0;
    }
    return 1;
}

int geActor_GetBoneExtBoxByIndex(geActor* a_Actor, int a_Index, ExtentBox* a_Box)
{
    Vec3d corner, dx, dy, dz;
    if (!geActor_GetBoneBoxCorners(a_Actor, a_Index, &corner, &dx, &dy, &dz))
        return 0;
    // Starting at a real corner, rather than an inverted box, makes the result hold only this
    // bone's points. Enclosing all eight rotated corners gives the world-axis-aligned box around
    // the rotated bone box.
    ExtentBox_SetToPoint(a_Box, &corner);
    Enclose(a_Box, corner, dx, dy, dz);
    return 1;
}

int geActor_GetBoneExtBoxByName(geActor* a_Actor, const char* a_Name, ExtentBox* a_Box)
{
    int index;
    if (!FindBone(a_Actor, a_Name, &index))
        return 0;
    if (!geActor_GetBoneExtBoxByIndex(a_Actor, index, a_Box))
    {
        ErrorLog_Add(ACTOR_ERR_ARGUMENT, "", __FILE__, __LINE__, "bone without box", a_Name);
        return 0;
    }
    return 1;
}

int geActor_ComputeBoneExtBox(geActor* a_Actor, ExtentBox* a_Box)
{
    ExtentBox box;
    EmptyBox(&box);
    bool any = false;
    for (int i = 0; i < geBody_GetBoneCount(BodyOf(a_Actor)); ++i)
    {
        Vec3d corner, dx, dy, dz;
        Vec3d min, max;
        // Bones without vertices have no box; that is no failure here.
        if (!geBody_GetBoundingBox(BodyOf(a_Actor), i, &min, &max) ||
            !geActor_GetBoneBoxCorners(a_Actor, i, &corner, &dx, &dy, &dz))
            continue;
        // Unions each bone's corners into the shared box.
        Enclose(&box, corner, dx, dy, dz);
        any = true;
    }
    *a_Box = box;
    return any ? 1 : 0;
}

int geActor_SetExtBox(geActor* a_Actor, const ExtentBox* a_Box, const char* a_BoneName)
{
    // Stored before the bone is resolved, so an unknown bone name still replaces the box but keeps
    // the old centre bone and returns 0.
    a_Actor->BoundingBox = *a_Box;
    int index;
    if (!FindBone(a_Actor, a_BoneName, &index))
        return 0;
    a_Actor->BoundingBoxCenterBoneIndex = index;
    return 1;
}

int geActor_GetExtBox(geActor* a_Actor, ExtentBox* a_Box)
{
    const Vec3d t = BoneTranslation(a_Actor, a_Actor->BoundingBoxCenterBoneIndex);
    *a_Box = a_Actor->BoundingBox;
    // Translation only: the box follows the bone's position, but not its rotation or the actor's
    // scale.
    ExtentBox_Translate(a_Box, t.x, t.y, t.z);
    return 1;
}

int geActor_SetRenderHintBox(geActor* a_Actor, const ExtentBox* a_Box, const char* a_BoneName)
{
    int index;
    // Resolved first, unlike SetExtBox, so an unknown bone leaves the box, the bone and the flag
    // untouched.
    if (!FindBone(a_Actor, a_BoneName, &index))
        return 0;
    a_Actor->RenderHintExtentBoxCenterBoneIndex = index;
    a_Actor->RenderHintExtentBox = *a_Box;
    const ExtentBox& b = *a_Box;
    // Passing an all-zero box switches the hint off.
    a_Actor->RenderHintExtentBoxEnabled =
        (b.Min.x != 0.0f || b.Min.y != 0.0f || b.Min.z != 0.0f || b.Max.x != 0.0f || b.Max.y != 0.0f || b.Max.z != 0.0f)
            ? 1
            : 0;
    return 1;
}

int geActor_GetRenderHintBox(geActor* a_Actor, ExtentBox* a_Box, int* a_Enabled)
{
    const Vec3d t = BoneTranslation(a_Actor, a_Actor->RenderHintExtentBoxCenterBoneIndex);
    *a_Box = a_Actor->RenderHintExtentBox;
    ExtentBox_Translate(a_Box, t.x, t.y, t.z);
    *a_Enabled = a_Actor->RenderHintExtentBoxEnabled;
    return 1;
}

int geActor_Attach(geActor* a_Slave, const char* a_SlaveBone, geActor* a_Master, const char* a_MasterBone,
                   const Xform* a_Xform)
{
    int slave, master;
    // Both names must resolve before the pose is touched; null names attach at the roots.
    if (!FindBone(a_Slave, a_SlaveBone, &slave) || !FindBone(a_Master, a_MasterBone, &master))
        return 0;
    return gePose_AttachTo(a_Slave->Pose, slave, a_Master->Pose, master, a_Xform);
}

int geActor_Detach(geActor* a_Actor)
{
    gePose_DetachFrom(a_Actor->Pose);
    return 1;
}

int geActor_AddCue(geActor* a_Actor, geMotion* a_Motion, float a_TimeScale, float a_StartTime, float a_BlendTime,
                   float a_BlendFrom, float a_BlendTo, const Xform* a_BaseXform)
{
    // Rejects a null motion, one whose naming differs from the cue motion's, and one that already
    // contains the cue motion, which appending would make contain itself.
    if (a_Motion == nullptr || geMotion_HasNames(a_Motion) != geMotion_HasNames(a_Actor->CueMotion) ||
        geMotion_Contains(a_Motion, a_Actor->CueMotion))
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "cue motion without names, or one that holds the cues");
        return 0;
    }
    // A blend time of 0 becomes a one-unit blend from BlendTo to BlendTo, so the amount is BlendTo
    // from the start.
    if (a_BlendTime == 0.0f)
    {
        a_BlendTime = 1.0f;
        a_BlendFrom = a_BlendTo;
    }
    // The offset is -StartTime, and the blend runs from BlendFrom at StartTime to BlendTo at
    // StartTime + BlendTime. For example, start 1 with blend 0.5 from 0 to 1 sets amount 0 at 1
    // and 1 at 1.5.
    return geMotion_AppendSubMotion(a_Actor->CueMotion, a_Motion, a_TimeScale, -a_StartTime, a_StartTime,
                                    a_BlendFrom, a_StartTime + a_BlendTime, a_BlendTo, a_BaseXform, nullptr);
}

int geActor_RemoveCue(geActor* a_Actor, int a_Index)
{
    return geMotion_DropSubMotion(a_Actor->CueMotion, a_Index);
}

int geActor_RemoveLastCue(geActor* a_Actor)
{
    const int32_t count = geMotion_GetSubMotionCount(a_Actor->CueMotion);
    // An empty cue list is logged and returns 0.
    if (count == 0)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "no cue to remove");
        return 0;
    }
    return geMotion_DropSubMotion(a_Actor->CueMotion, count - 1);
}

int geActor_StepCues(geActor* a_Actor, float a_Time)
{
    // The order matters: advance and prune first so that sampling at time 0 gives the pose at the
    // new time. The event window then spans from -a_Time to 0, the interval just stepped through.
    AdvanceCues(a_Actor, a_Time);
    gePose_SampleMotion(a_Actor->Pose, a_Actor->CueMotion, 0.0f, nullptr);
    geMotion_SetupEventIterator(a_Actor->CueMotion, -a_Time, 0.0f);
    return 1;
}

int geActor_StepCuesForBone(geActor* a_Actor, const char* a_BoneName, float a_Time)
{
    // Resolving first means an unknown bone leaves the cues unadvanced.
    if (!ResolveStepBone(a_Actor, a_BoneName))
        return 0;
    AdvanceCues(a_Actor, a_Time);
    // Samples only the resolved joint, which is the root when the name is null.
    gePose_SampleMotionForJoint(a_Actor->Pose, a_Actor->CueMotion, 0.0f, nullptr, a_Actor->StepBoneIndex);
    geMotion_SetupEventIterator(a_Actor->CueMotion, -a_Time, 0.0f);
    return 1;
}

int geActor_ApplyCues(geActor* a_Actor, float a_Time)
{
    // Samples at a_Time relative to the current offsets, without moving them or dropping cues.
    gePose_SampleMotion(a_Actor->Pose, a_Actor->CueMotion, a_Time, nullptr);
    return 1;
}

int geActor_ApplyCuesForBone(geActor* a_Actor, const char* a_BoneName, float a_Time)
{
    if (!ResolveStepBone(a_Actor, a_BoneName))
        return 0;
    return gePose_SampleMotionForJoint(a_Actor->Pose, a_Actor->CueMotion, a_Time, nullptr, a_Actor->StepBoneIndex);
}

int geActor_GetNextCueEvent(geActor* a_Actor, float* a_Time, const char** a_Text)
{
    // Reads from the window set by the last StepCues or StepCuesForBone.
    return geMotion_GetNextEvent(a_Actor->CueMotion, a_Time, a_Text);
}

int geActor_MultiplyCueTransforms(geActor* a_Actor, const Xform* a_Xform)
{
    geMotion* cues = a_Actor->CueMotion;
    for (int32_t i = 0; i < geMotion_GetSubMotionCount(cues); ++i)
    {
        const Xform* base = geMotion_GetBaseTransform(cues, i);
        if (base == nullptr)
            continue;
        Xform product;
        // a_Xform multiplies each base from the left; orthonormalizing keeps rounding from skewing
        // the rotation over repeated calls.
        Xform_Multiply(a_Xform, base, &product);
        Xform_Orthonormalize(&product);
        geMotion_SetBaseTransform(cues, i, &product);
    }
    return 1;
}

int geActor_CreatePuppet(geActor* a_Actor, geWorld* a_World)
{
    // Any earlier puppet is destroyed first.
    gePuppet_Destroy(&a_Actor->Puppet);
    a_Actor->Puppet = gePuppet_Create(BodyOf(a_Actor), a_World);
    if (a_Actor->Puppet == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "actor puppet");
        return 0;
    }
    ExtentBox box;
    // The root box becomes BoundingBox when the body gives one; otherwise the old box stays, and
    // the centre bone index never changes here.
    if (geActor_GetBoneExtBoxByIndex(a_Actor, GE_POSE_ROOT_JOINT, &box))
        a_Actor->BoundingBox = box;
    return 1;
}

int geActor_Render(geActor* a_Actor, geWorld* a_World, const gePuppet_View* a_View)
{
    if (!HasPuppet(a_Actor))
        return 0;
    ExtentBox hint;
    int enabled = 0;
    geActor_GetRenderHintBox(a_Actor, &hint, &enabled);
    // The hint box, already moved to its bone, is passed only while enabled.
    if (!gePuppet_Draw(a_Actor->Puppet, a_Actor->Pose, a_World, a_View, enabled ? &hint : nullptr))
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "actor not drawn");
        return 0;
    }
    return 1;
}

int geActor_RenderThroughFrustum(geActor* a_Actor, geWorld* a_World, const gePuppet_View* a_View,
                                 const gePuppet_Plane* a_Planes, int a_PlaneCount)
{
    if (!HasPuppet(a_Actor))
        return 0;
    ExtentBox box;
    // Recomputed from every bone box on each call.
    if (!geActor_ComputeBoneExtBox(a_Actor, &box))
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "actor without bone boxes");
        return 0;
    }
    if (!gePuppet_DrawClipped(a_Actor->Puppet, a_Actor->Pose, &box, a_World, a_View, a_Planes, a_PlaneCount))
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "actor not drawn");
        return 0;
    }
    return 1;
}

int geActor_GetLightingOptions(const geActor* a_Actor, int* a_UseFillLight, Vec3d* a_FillLightNormal, float* a_FillR,
                               float* a_FillG, float* a_FillB, float* a_AmbientR, float* a_AmbientG, float* a_AmbientB,
                               int* a_AmbientFromFloor, int* a_MaxDynamicLights, const char** a_ReferenceBoneName,
                               int* a_PerBoneLighting)
{
    if (!HasPuppet(a_Actor))
        return 0;
    int bone;
    gePuppet_FetchLightingOptions(a_Actor->Puppet, a_UseFillLight, a_FillLightNormal, a_FillR, a_FillG, a_FillB,
                                  a_AmbientR, a_AmbientG, a_AmbientB, a_AmbientFromFloor, a_MaxDynamicLights, &bone,
                                  a_PerBoneLighting);
    // Converts the stored bone index back to a name; when the pose has no name for it, the output
    // stays unchanged.
    const char* name = gePose_GetJointName(a_Actor->Pose, bone);
    if (name != nullptr)
        *a_ReferenceBoneName = name;
    return 1;
}

int geActor_SetLightingOptions(geActor* a_Actor, int a_UseFillLight, const Vec3d* a_FillLightNormal, float a_FillR,
                               float a_FillG, float a_FillB, float a_AmbientR, float a_AmbientG, float a_AmbientB,
                               int a_AmbientFromFloor, int a_MaxDynamicLights, const char* a_ReferenceBoneName,
                               int a_PerBoneLighting)
{
    int bone;
    // The puppet is checked first; a null name selects the root.
    if (!HasPuppet(a_Actor) || !FindBone(a_Actor, a_ReferenceBoneName, &bone))
        return 0;
    gePuppet_StoreLightingOptions(a_Actor->Puppet, a_UseFillLight, a_FillLightNormal, a_FillR, a_FillG, a_FillB,
                                  a_AmbientR, a_AmbientG, a_AmbientB, a_AmbientFromFloor, a_MaxDynamicLights, bone,
                                  a_PerBoneLighting);
    return 1;
}

int geActor_SetAlpha(geActor* a_Actor, float a_Alpha)
{
    if (!HasPuppet(a_Actor))
        return 0;
    gePuppet_SetAlpha(a_Actor->Puppet, a_Alpha);
    return 1;
}

float geActor_GetAlpha(const geActor* a_Actor)
{
    // Returns 0 with a logged error when there is no puppet.
    return HasPuppet(a_Actor) ? gePuppet_GetAlpha(a_Actor->Puppet) : 0.0f;
}

int geActor_SetColorScale(geActor* a_Actor, float a_Scale)
{
    if (!HasPuppet(a_Actor))
        return 0;
    gePuppet_SetColorScale(a_Actor->Puppet, a_Scale);
    return 1;
}

float geActor_GetColorScale(const geActor* a_Actor)
{
    // Returns -1 with a logged error when there is no puppet.
    return HasPuppet(a_Actor) ? gePuppet_GetColorScale(a_Actor->Puppet) : -1.0f;
}

int geActor_GetMaterialCount(const geActor* a_Actor)
{
    return HasPuppet(a_Actor) ? gePuppet_GetMaterialCount(a_Actor->Puppet) : 0;
}

int geActor_GetMaterial(const geActor* a_Actor, int a_Index, geBitmap** a_Bitmap, float* a_R, float* a_G, float* a_B)
{
    return HasPuppet(a_Actor) ? gePuppet_GetMaterial(a_Actor->Puppet, a_Index, a_Bitmap, a_R, a_G, a_B) : 0;
}

int geActor_SetMaterial(geActor* a_Actor, int a_Index, geBitmap* a_Bitmap, float a_R, float a_G, float a_B)
{
    return HasPuppet(a_Actor) ? gePuppet_SetMaterial(a_Actor->Puppet, a_Index, a_Bitmap, a_R, a_G, a_B) : 0;
}

int geActor_SetShadow(geActor* a_Actor, int a_On, float a_Radius, geBitmap* a_Bitmap, const char* a_BoneName)
{
    int bone;
    // The bone is resolved only after the puppet check passes.
    if (!HasPuppet(a_Actor) || !FindBone(a_Actor, a_BoneName, &bone))
        return 0;
    gePuppet_ConfigureShadow(a_Actor->Puppet, a_On, a_Radius, a_Bitmap, bone);
    return 1;
}
