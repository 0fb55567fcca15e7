// Actors: one placed instance of an actor definition. An actor owns a pose
// with one joint per body bone, a cue motion in which motions are layered
// and blended over time, an extent box and a render-hint box relative to
// bones, and the owner's pointer. Reference counted like the definition:
// creation gives 0 extra references, the world takes one while it holds
// the actor, destroy drops one while any are held and frees at 0.
//
// Bone names are compared exactly; a null bone name means the root joint.
#pragma once

#include "Engine/ExtentBox.h"
#include "Engine/Vec3d.h"
#include "Engine/Xform.h"

#include <cstdint>

struct geActor;
struct geActorDef;
struct geMotion;
struct gePuppet;
struct gePuppet_View;
struct gePuppet_Plane;
struct geWorld;
struct geBitmap;

// Null (logged) when the definition has no body.
geActor* geActor_Create(geActorDef* a_Def);
int geActor_AddRef(geActor* a_Actor);
// 1 when the actor was freed (and the handle cleared).
int geActor_Destroy(geActor** a_Actor);
int geActor_IsValid(const geActor* a_Actor);
// Live actors.
int geActor_GetCount(void);

geActorDef* geActor_GetActorDef(const geActor* a_Actor);
// The drawing object; null until the world has made one.
gePuppet* geActor_GetPuppet(const geActor* a_Actor);
void geActor_SetUserData(geActor* a_Actor, void* a_UserData);
void* geActor_GetUserData(const geActor* a_Actor);

// Non-zero: eased blending (the default); zero: linear.
int geActor_SetBlendingType(geActor* a_Actor, int a_Type);
int geActor_SetPose(geActor* a_Actor, geMotion* a_Motion, float a_Time, const Xform* a_RootXform);
int geActor_BlendPose(geActor* a_Actor, geMotion* a_Motion, float a_Time, const Xform* a_RootXform, float a_Amount);
int geActor_ClearPose(geActor* a_Actor, const Xform* a_RootXform);
int geActor_SetScale(geActor* a_Actor, float a_X, float a_Y, float a_Z);
int geActor_GetScale(const geActor* a_Actor, Vec3d* a_Scale);

int geActor_FindBoneIndex(const geActor* a_Actor, const char* a_Name, int* a_Index);
// World transform of the bone; the output is untouched on failure.
int geActor_GetBoneTransform(geActor* a_Actor, const char* a_Name, Xform* a_Xform);
// Replaces the bone's parent-relative rest transform.
int geActor_SetBoneTransform(geActor* a_Actor, const char* a_Name, const Xform* a_Xform);
int geActor_GetBoneAttachment(const geActor* a_Actor, const char* a_Name, Xform* a_Xform);

// The bone's box in world space as one corner and three edge vectors; fails
// when the bone has no box.
int geActor_GetBoneBoxCorners(geActor* a_Actor, int a_Index, Vec3d* a_Corner, Vec3d* a_DX, Vec3d* a_DY, Vec3d* a_DZ);
int geActor_GetBoneBoxCornersByName(geActor* a_Actor, const char* a_Name, Vec3d* a_Corner, Vec3d* a_DX,
                                    Vec3d* a_DY, Vec3d* a_DZ);
int geActor_GetBoneExtBoxByIndex(geActor* a_Actor, int a_Index, ExtentBox* a_Box);
int geActor_GetBoneExtBoxByName(geActor* a_Actor, const char* a_Name, ExtentBox* a_Box);
// The box around the boxes of all bones; 0 when no bone has one.
int geActor_ComputeBoneExtBox(geActor* a_Actor, ExtentBox* a_Box);

// The box is stored before the bone is resolved.
int geActor_SetExtBox(geActor* a_Actor, const ExtentBox* a_Box, const char* a_BoneName);
// The box moved by the translation of its bone's world transform.
int geActor_GetExtBox(geActor* a_Actor, ExtentBox* a_Box);
int geActor_SetRenderHintBox(geActor* a_Actor, const ExtentBox* a_Box, const char* a_BoneName);
int geActor_GetRenderHintBox(geActor* a_Actor, ExtentBox* a_Box, int* a_Enabled);

int geActor_Attach(geActor* a_Slave, const char* a_SlaveBone, geActor* a_Master, const char* a_MasterBone,
                   const Xform* a_Xform);
int geActor_Detach(geActor* a_Actor);

// Cues: motions layered in the actor's cue motion, newest last. The cue's
// blend amount goes from a_BlendFrom at a_StartTime to a_BlendTo at
// a_StartTime + a_BlendTime (a blend time of 0: a_BlendTo at once).
int geActor_AddCue(geActor* a_Actor, geMotion* a_Motion, float a_TimeScale, float a_StartTime, float a_BlendTime,
                   float a_BlendFrom, float a_BlendTo, const Xform* a_BaseXform);
int geActor_RemoveCue(geActor* a_Actor, int a_Index);
int geActor_RemoveLastCue(geActor* a_Actor);
// Moves every cue a_Time on, drops cues that are done or hidden by newer
// ones at full strength, sets the pose and prepares the step's events.
int geActor_StepCues(geActor* a_Actor, float a_Time);
int geActor_StepCuesForBone(geActor* a_Actor, const char* a_BoneName, float a_Time);
int geActor_ApplyCues(geActor* a_Actor, float a_Time);
int geActor_ApplyCuesForBone(geActor* a_Actor, const char* a_BoneName, float a_Time);
int geActor_GetNextCueEvent(geActor* a_Actor, float* a_Time, const char** a_Text);
int geActor_MultiplyCueTransforms(geActor* a_Actor, const Xform* a_Xform);

// Drawing. The world makes the actor's puppet when it adds the actor (an
// earlier puppet is replaced) and draws it through a view of its camera.
int geActor_CreatePuppet(geActor* a_Actor, geWorld* a_World);
int geActor_Render(geActor* a_Actor, geWorld* a_World, const gePuppet_View* a_View);
// Mirror views: clipped against world-space frustum planes; fails when no
// bone has a box.
int geActor_RenderThroughFrustum(geActor* a_Actor, geWorld* a_World, const gePuppet_View* a_View,
                                 const gePuppet_Plane* a_Planes, int a_PlaneCount);

// The puppet's options; each fails (logged) while the actor has no puppet.
// Colours are 0..255; the reference bone goes by name (null: the root), and
// a stored bone that names no bone leaves the name output unchanged.
int geActor_GetLightingOptions(const geActor* a_Actor, int* a_UseFillLight, Vec3d* a_FillLightNormal, float* a_FillR,
                               float* a_FillG, float* a_FillB, float* a_AmbientR, float* a_AmbientG, float* a_AmbientB,
                               int* a_AmbientFromFloor, int* a_MaxDynamicLights, const char** a_ReferenceBoneName,
                               int* a_PerBoneLighting);
int geActor_SetLightingOptions(geActor* a_Actor, int a_UseFillLight, const Vec3d* a_FillLightNormal, float a_FillR,
                               float a_FillG, float a_FillB, float a_AmbientR, float a_AmbientG, float a_AmbientB,
                               int a_AmbientFromFloor, int a_MaxDynamicLights, const char* a_ReferenceBoneName,
                               int a_PerBoneLighting);
int geActor_SetAlpha(geActor* a_Actor, float a_Alpha);
float geActor_GetAlpha(const geActor* a_Actor);
int geActor_SetColorScale(geActor* a_Actor, float a_Scale);
float geActor_GetColorScale(const geActor* a_Actor);
int geActor_GetMaterialCount(const geActor* a_Actor);
int geActor_GetMaterial(const geActor* a_Actor, int a_Index, geBitmap** a_Bitmap, float* a_R, float* a_G, float* a_B);
int geActor_SetMaterial(geActor* a_Actor, int a_Index, geBitmap* a_Bitmap, float a_R, float a_G, float a_B);
int geActor_SetShadow(geActor* a_Actor, int a_On, float a_Radius, geBitmap* a_Bitmap, const char* a_BoneName);
