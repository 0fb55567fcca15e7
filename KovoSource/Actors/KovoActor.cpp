/*
 * Binds a game object to an engine actor. Construction reads the actor settings named by the
 * definition name, draws a random damage limit, gets an actor definition, creates the engine actor
 * and applies the configured initial rotation. The engine actor joins and leaves a sub-level's
 * world through AddToWorld and RemoveFromWorld, which DoOnSubLevelChange calls. Flags, scale and
 * transform are kept in members and pushed to the engine only while the actor is in a world. Each
 * frame steps lighting, light colour, motion and constant-speed rotation, then follows the engine
 * model the actor rides on. Damage adds up until it passes the limit, and then Die runs the death
 * hook, callback and script event, leaves the world and destroys the object.
 */
#include "KovoActor.h"

#include "KovoActorDefMgr.h"
#include "KovoBoundingBox.h"
#include "KovoDebugSwitches.h"
#include "FindSunResult.h"
#include "KovoEngine.h"
#include "KovoObjectReference.h"
#include "KovoSoundFileName.h"
#include "KovoSoundSystem.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloGeometry.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include "Actor/Actor.h"
#include "World/Trace.h"
#include "World/World.h"
#include "PlatformRandom.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr float c_DegreesToRadians = 0.017453292f;

// Set by SetKovoActorSmokeHook; while it is null, EmitSmoke does nothing.
KovoActorSmokeFunc g_Smoke = nullptr;

const CKovoSoundFileName c_HitSound("BulletHitWall.wav");

bool DebugDamage()
{
    return GET_GLOBAL_SETTING_DebugDamage().GetInt() != 0;
}

const char* NameOf(const CKovoGO* a_GO)
{
    // An absent attacker prints as "NULL", so the damage traces always get a string.
    return a_GO != nullptr ? a_GO->GetName().c_str() : "NULL";
}

const char* NaloNameOf(const CKovoGO* a_GO)
{
    return a_GO != nullptr ? a_GO->GetNaloName().c_str() : "NULL";
}
} // namespace

void SetKovoActorSmokeHook(KovoActorSmokeFunc a_Func)
{
    g_Smoke = a_Func;
}

CKovoActor::CKovoActor(const std::string& a_Name, const std::string& a_DefinitionName)
    : CKovoGO(a_Name), m_DefinitionName(a_DefinitionName), m_Motion(this)
{
    // With no definition given, Construct looks one up through the settings' definition name.
    Construct(CNaloRCPointer<CKovoActorDef>());
}

CKovoActor::CKovoActor(const std::string& a_Name, const CNaloRCPointer<CKovoActorDef>& a_ActorDef)
    : CKovoGO(a_Name), m_DefinitionName(a_ActorDef.IsNotNull() ? a_ActorDef->GetName() : std::string()), m_Motion(this)
{
    NALO_ASSERT(a_ActorDef.IsNotNull());
    Construct(a_ActorDef);
}

void CKovoActor::Construct(const CNaloRCPointer<CKovoActorDef>& a_ActorDef)
{
    Xform_SetIdentity(&m_Xform);
    Xform_SetIdentity(&m_ModelXform);
    Xform_SetIdentity(&m_InitialRotation);
    // Settings are found by definition name and must exist; everything below reads their values.
    m_Settings = CKovoActorSettings::GetActorSettings(m_DefinitionName);
    NALO_ASSERT_TEXT(m_Settings != nullptr, "m_Settings != 0", std::string());
    const CKovoActorSettingsValues& values = m_Settings->GetValues();

    m_BlocksPlayer = values.m_ActorBlocksPlayer;
    // Both flag 4 and flag 8 follow the can-be-shot setting.
    m_UserFlag4 = values.m_ActorCanBeShot;
    m_UserFlag8 = values.m_ActorCanBeShot;
    m_BlocksLOS = values.m_ActorBlocksLOS;
    m_Destroyable = values.m_ActorDestroyable;

    // The limit is min plus a fraction of the range in steps of 1/10000. For example, with min 10,
    // max 20 and r % 10000 = 2500, the limit is 10 + 2500 * 10 * 0.0001 = 12.5.
    const int r = PlatformRand();
    m_MaxDamage = values.m_ActorMinDamage +
                  static_cast<float>(r % 10000) * (values.m_ActorMaxDamage - values.m_ActorMinDamage) * 0.0001f;
    // A limit below 1, such as from a min and max of 0, is reported and raised to 1.
    if (m_MaxDamage < 1.0f)
    {
        Error(NaloFormat("Invalid MaxDamage value %f", m_MaxDamage));
        m_MaxDamage = 1.0f;
    }
    if (DebugDamage())
        NaloTrace("Create actor %s (%s) destroyable %s, max damage %f", GetName().c_str(), GetNaloName().c_str(),
                  m_Destroyable ? "TRUE" : "FALSE", m_MaxDamage);

    m_Scale = {values.m_ActorScale, values.m_ActorScale, values.m_ActorScale};
    if (a_ActorDef.IsNull())
        Initialize(m_Settings->GetActorDefName());
    else
    {
        // Shown from the definition it was given, whatever its settings name.
        m_ActorDef = a_ActorDef;
        CreateGeActor();
        m_Initialized = true;
    }
    // Configured degrees become radians; Rotate skips any axis whose angle is zero.
    RotateX(values.m_ActorInitialRotationX * c_DegreesToRadians);
    RotateY(values.m_ActorInitialRotationY * c_DegreesToRadians);
    RotateZ(values.m_ActorInitialRotationZ * c_DegreesToRadians);
    // The rotation built so far, without translation, becomes the initial rotation, and
    // m_InitialAngles keeps the matching angle sums.
    m_InitialRotation = m_Xform;
    m_InitialRotation.Translation = {0.0f, 0.0f, 0.0f};
    m_InitialAngles = {m_AngleX, m_AngleY, m_AngleZ};
    m_RotationSpeed = {values.m_ActorRotationSpeedX, values.m_ActorRotationSpeedY, values.m_ActorRotationSpeedZ};
    // Only a non-zero speed on some axis makes DoOnFrameCall call RotateBySpeed.
    m_Rotates = m_RotationSpeed.x != 0.0f || m_RotationSpeed.y != 0.0f || m_RotationSpeed.z != 0.0f;
    // Does nothing unless the actor is already in a world; AddToWorld calls it again.
    UpdateActorUserFlags();
}

CKovoActor::~CKovoActor()
{
    if (m_AddedToWorld)
    {
        // A destructor must not throw: a world that refuses is reported only.
        try
        {
            RemoveFromWorld(m_WorldSubLevel);
        }
        catch (...)
        {
        }
    }
    // The engine actor is destroyed only after it has left the world.
    m_WorldSubLevel.Release();
    DestroyGeActor();
    m_ActorDef.Release();
    m_Initialized = false;
    if (GET_GLOBAL_SETTING_DebugActorLighting().GetInt() != 0)
        NaloTrace("Actor '%s' did %d FindVisibleSun calls in %d framecalls", GetName().c_str(), m_FindSunCalls,
                  m_FrameCalls);
}

// ----- Binding

void CKovoActor::Initialize(const std::string& a_DefinitionName)
{
    // Binding happens once; a second Initialize trips the assert.
    NALO_ASSERT(!m_Initialized);
    auto* manager = dynamic_cast<CKovoActorDefMgr*>(CKovoEngine::Instance().GetActorDefMgr());
    NALO_ASSERT_TEXT(manager != nullptr, "m_ActorDefMgr", std::string());
    m_ActorDef = manager->GetActorDef(a_DefinitionName);
    NALO_ASSERT(!m_ActorDef.IsNull());
    CreateGeActor();
    m_Initialized = true;
}

void CKovoActor::CreateGeActor()
{
    // A second engine actor is never created over the first.
    NALO_ASSERT(m_Actor == 0);
    NALO_ASSERT(!m_ActorDef.IsNull());
    m_Actor = geActor_Create(m_ActorDef->GetDefinition());
    NALO_ASSERT(m_Actor != 0);
    // The user data points back at this object as a CKovoGO, so holders of the engine actor can
    // reach the game object.
    geActor_SetUserData(m_Actor, static_cast<CKovoGO*>(this));
}

void CKovoActor::DestroyGeActor()
{
    if (m_Actor != nullptr)
        geActor_Destroy(&m_Actor);
    m_Actor = nullptr;
}

geActor* CKovoActor::GetActor() const
{
    NALO_ASSERT(m_Actor != 0);
    return m_Actor;
}

CKovoActorSettings* CKovoActor::GetSettings() const
{
    NALO_ASSERT(m_Settings != 0);
    return m_Settings;
}

CKovoActor* GetActorOfReference(CNaloRCPointer<CKovoObjectReference> a_Reference)
{
    NALO_ASSERT_TEXT(a_Reference.IsNotNull(), "m_Pointer", std::string());
    // Null when the referenced object is not an actor.
    return dynamic_cast<CKovoActor*>(a_Reference->GetObject());
}

// ----- World membership

void CKovoActor::AddToWorld(CNaloRCPointer<CKovoSubLevel> a_SubLevel)
{
    // Adding twice does nothing.
    if (m_AddedToWorld)
        return;
    // The engine actor is created here if none exists yet.
    if (m_Actor == nullptr)
        CreateGeActor();
    geWorld* world = a_SubLevel->GetEngineWorld();
    const bool result = geWorld_AddActor(world, m_Actor, m_ActorFlags, 0) != 0;
    NALO_ASSERT_TEXT(result, "result", NaloFormat("geWorld_AddActor() fails for actor %s", GetName().c_str()));
    m_AddedToWorld = true;
    m_WorldSubLevel = a_SubLevel;
    // Flags, root transform, scale, lighting and boxes set while out of a world are pushed now.
    // UpdateBoxes comes after ApplyRootTransform because it subtracts the current translation from
    // the engine's bone box.
    UpdateActorUserFlags();
    ApplyRootTransform();
    geActor_SetScale(m_Actor, m_Scale.x, m_Scale.y, m_Scale.z);
    ApplyLightingSettings();
    UpdateBoxes();
}

void CKovoActor::RemoveFromWorld(CNaloRCPointer<CKovoSubLevel> a_SubLevel)
{
    if (!m_AddedToWorld)
        return;
    // Callers pass the sub-level the actor was added to.
    const bool result = geWorld_RemoveActor(a_SubLevel->GetEngineWorld(), m_Actor) != 0;
    NALO_ASSERT_TEXT(result, "result", NaloFormat("geWorld_RemoveActor() fails for actor %s", GetName().c_str()));
    m_AddedToWorld = false;
    m_WorldSubLevel.Release();
}

uint32_t CKovoActor::GetUserFlags() const
{
    // Each boolean owns one bit and the other flags are ORed in. For example, blocking the player
    // and line of sight with nothing else gives 1 | 16 = 17.
    return (m_BlocksPlayer ? 1u : 0u) | (m_BlocksAIPath ? 2u : 0u) | (m_UserFlag4 ? 4u : 0u) |
           (m_UserFlag8 ? 8u : 0u) | (m_BlocksLOS ? 16u : 0u) | m_OtherUserFlags;
}

void CKovoActor::UpdateActorUserFlags()
{
    // Only a world that holds the engine actor can take its word.
    if (m_AddedToWorld)
        geWorld_SetActorUserFlags(m_WorldSubLevel->GetEngineWorld(), m_Actor, GetUserFlags());
}

void CKovoActor::SetRenderAlways(bool a_On)
{
    // Sets or clears the bit; the assert checks that the getter sees the change.
    m_ActorFlags = a_On ? (m_ActorFlags | c_RenderAlways) : (m_ActorFlags & ~c_RenderAlways);
    NALO_ASSERT(GetRenderAlways() == a_On);
    // Out of a world the flags are only stored; AddToWorld passes them on.
    if (m_AddedToWorld)
        geWorld_SetActorFlags(m_WorldSubLevel->GetEngineWorld(), m_Actor, m_ActorFlags);
}

void CKovoActor::SetAllowActorCollision(bool a_On)
{
    m_ActorFlags = a_On ? (m_ActorFlags | c_Collide) : (m_ActorFlags & ~c_Collide);
    NALO_ASSERT(GetAllowActorCollision() == a_On);
    if (m_AddedToWorld)
        geWorld_SetActorFlags(m_WorldSubLevel->GetEngineWorld(), m_Actor, m_ActorFlags);
}

void CKovoActor::SetScale(float a_X, float a_Y, float a_Z)
{
    m_Scale = {a_X, a_Y, a_Z};
    // Out of a world the scale is only stored; AddToWorld applies it.
    if (m_AddedToWorld)
        geActor_SetScale(m_Actor, a_X, a_Y, a_Z);
}

void CKovoActor::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // The actor leaves the old world first. Each entry to a new one marks lighting for update and
    // reapplies the alpha.
    if (a_Old.IsNotNull())
        RemoveFromWorld(a_Old);
    if (a_New.IsNotNull())
    {
        AddToWorld(a_New);
        SetUpdateLighting(true);
        geActor_SetAlpha(m_Actor, m_Alpha);
    }
}

// ----- Transform

void CKovoActor::ApplyRootTransform()
{
    // Before an engine actor exists, the transform lives only in m_Xform.
    if (m_Actor != nullptr)
        geActor_SetBoneTransform(m_Actor, nullptr, &m_Xform);
}

bool CKovoActor::SetPosition(const Vec3d& a_Position)
{
    SetPositionXYZ(a_Position.x, a_Position.y, a_Position.z);
    return true;
}

void CKovoActor::SetPositionXYZ(float a_X, float a_Y, float a_Z)
{
    m_Xform.Translation = {a_X, a_Y, a_Z};
    // Every move marks lighting for recomputation.
    SetUpdateLighting(true);
    ApplyRootTransform();
}

void CKovoActor::Rotate(void (*a_Rotate)(Xform*, float), float a_Angle, float& a_Sum)
{
    // A zero angle changes nothing, not even the angle sum or the changed flag.
    if (a_Angle == 0.0f)
        return;
    // Turned in place: the rotation acts after the existing one, about the
    // actor's own position.
    const Vec3d translation = m_Xform.Translation;
    m_Xform.Translation = {0.0f, 0.0f, 0.0f};
    a_Rotate(&m_Xform, a_Angle);
    m_Xform.Translation = translation;
    // a_Sum is that axis's running angle, the value m_InitialAngles copies.
    a_Sum += a_Angle;
    m_TransformChanged = true;
    ApplyTransform();
}

void CKovoActor::RotateX(float a_Angle)
{
    Rotate(Xform_RotateX, a_Angle, m_AngleX);
}

void CKovoActor::RotateY(float a_Angle)
{
    Rotate(Xform_RotateY, a_Angle, m_AngleY);
}

void CKovoActor::RotateZ(float a_Angle)
{
    Rotate(Xform_RotateZ, a_Angle, m_AngleZ);
}

void CKovoActor::RotateBySpeed(int a_Elapsed)
{
    // Speeds are per second. For example, a speed of 2 over half a second turns the actor by 1
    // radian.
    const float seconds = CKovoClock::ToSeconds(a_Elapsed);
    RotateX(seconds * m_RotationSpeed.x);
    RotateY(seconds * m_RotationSpeed.y);
    RotateZ(seconds * m_RotationSpeed.z);
}

void CKovoActor::AlignToVector(const Vec3d& a_Direction)
{
    // The negated, normalized direction serves as the forward axis.
    Vec3d v = {-a_Direction.x, -a_Direction.y, -a_Direction.z};
    Vec3d_Normalize(&v);
    // When the direction is straight up or down, world Y cannot serve as up, so a vector along X
    // is used.
    Vec3d up = (v.x != 0.0f || v.z != 0.0f) ? Vec3d{0.0f, 1.0f, 0.0f} : Vec3d{-v.y, 0.0f, 0.0f};
    Vec3d left;
    // Two cross products give left and up at right angles to forward; up is then negated.
    Vec3d_CrossProduct(&up, &v, &left);
    Vec3d_Normalize(&left);
    Vec3d_CrossProduct(&left, &v, &up);
    Vec3d_Normalize(&up);
    up = {-up.x, -up.y, -up.z};
    // The position is kept; only the orientation is replaced.
    const Vec3d translation = m_Xform.Translation;
    Xform_SetFromLeftUpForward(&m_Xform, &left, &up, &v);
    m_Xform.Translation = translation;
    Vec3d angles;
    // The angle sums are replaced by the Euler angles of the new orientation.
    Xform_GetEulerAngles(&m_Xform, &angles);
    m_AngleX = angles.x;
    m_AngleY = angles.y;
    m_AngleZ = angles.z;
    m_TransformChanged = true;
    ApplyTransform();
}

void CKovoActor::FacePoint(const Vec3d& a_Point)
{
    const Vec3d position = GetPosition();
    // Passes the direction from the point to the actor; AlignToVector negates it, so the actor
    // faces the point.
    AlignToVector({position.x - a_Point.x, position.y - a_Point.y, position.z - a_Point.z});
}

void CKovoActor::SetTransformChanged(bool a_Changed)
{
    // Setting true applies the root transform at once and clears the flag again.
    m_TransformChanged = a_Changed;
    ApplyTransform();
}

void CKovoActor::ApplyTransform()
{
    // Applies the transform only when a change is flagged, then clears the flag.
    if (!m_TransformChanged)
        return;
    ApplyRootTransform();
    m_TransformChanged = false;
}

Vec3d CKovoActor::GetBoundingBoxCenter() const
{
    const Vec3d& p = m_Xform.Translation;
    // The centre is the position plus the box midpoint. For example, a box from -10 to 30 on Y at
    // position Y 100 gives 110.
    return {p.x + 0.5f * (m_ExtBox.Min.x + m_ExtBox.Max.x), p.y + 0.5f * (m_ExtBox.Min.y + m_ExtBox.Max.y),
            p.z + 0.5f * (m_ExtBox.Min.z + m_ExtBox.Max.z)};
}

ExtentBox CKovoActor::ComputeLocalBoundingBox()
{
    // If the engine cannot compute the bone box, the box stays all zero.
    ExtentBox box = {};
    if (geActor_ComputeBoneExtBox(GetActor(), &box))
    {
        const Vec3d& p = m_Xform.Translation;
        // The bone box is made relative to the actor's position.
        Vec3d_Subtract(&box.Min, &p, &box.Min);
        Vec3d_Subtract(&box.Max, &p, &box.Max);
    }
    return box;
}

Vec3d CKovoActor::FindFloor(const Vec3d& a_Point, uint32_t a_UserFlagMask)
{
    // The application's world scale, read once.
    static CNaloSetting s_WorldScale("GeneralWorldScale", "Application", 32.0f);
    // The test runs from 1 unit above the point down 100 world scales; at the default scale of 32
    // that is 3200 units.
    const Vec3d start = {a_Point.x, a_Point.y + 1.0f, a_Point.z};
    const Vec3d end = {a_Point.x, a_Point.y - 100.0f * s_WorldScale.GetFloat(), a_Point.z};
    CKovoBoundingBox box(GetSubLevel(), m_ExtBox);
    const bool collide = GetAllowActorCollision();
    // Actor collision is switched off for the test and then restored to its earlier value.
    SetAllowActorCollision(false);
    geCollisionInfo collision = {};
    const bool hit = box.TestMove(start, end, a_UserFlagMask, &collision);
    SetAllowActorCollision(collide);
    if (hit)
        return collision.Impact;
    // When nothing is hit, the miss is reported and the point itself is returned.
    NaloError(__FILE__, __LINE__,
              NaloFormat("Actor can't find the floor near [ %f, %f, %f ]", a_Point.x, a_Point.y, a_Point.z));
    return a_Point;
}

void CKovoActor::UpdateBoundingBox()
{
    m_BoundingBox = ComputeLocalBoundingBox();
}

void CKovoActor::UpdateExtBox()
{
    // After KeepExtBox, the ext box is no longer recomputed.
    if (!m_ExtBoxKept)
        m_ExtBox = ComputeLocalBoundingBox();
}

void CKovoActor::KeepExtBox(const ExtentBox& a_Box)
{
    SetExtBox(a_Box);
    m_ExtBoxKept = true;
}

void CKovoActor::SetExtBox(const ExtentBox& a_Box)
{
    m_ExtBox = a_Box;
    // Without an engine actor, the box is only stored.
    if (m_Actor != nullptr)
        geActor_SetExtBox(m_Actor, &m_ExtBox, nullptr);
}

void CKovoActor::UpdateBoxes()
{
    UpdateBoundingBox();
    UpdateExtBox();
    // GetActor asserts that an engine actor exists.
    geActor_SetRenderHintBox(GetActor(), &m_BoundingBox, nullptr);
    geActor_SetExtBox(GetActor(), &m_ExtBox, nullptr);
}

void CKovoActor::FollowModel()
{
    // Runs only with a model to follow and a world holding the actor.
    if (m_Model == nullptr || !m_AddedToWorld)
        return;
    geWorld* world = m_WorldSubLevel->GetEngineWorld();
    Xform current;
    geWorld_GetModelXForm(world, m_Model, &current);
    // delta is the model's motion since the stored model transform.
    Xform inverse;
    Xform_GetRigidInverse(&m_ModelXform, &inverse);
    Xform delta;
    Xform_Multiply(&current, &inverse, &delta);
    Vec3d origin;
    // If the pivot cannot be read, the actor's own position serves as the pivot.
    if (!geWorld_GetModelPivot(world, m_Model, &origin))
    {
        Error("Could not get model origin.");
        origin = GetPosition();
    }
    // The actor's transform is moved relative to the pivot, the model's motion is applied, and the
    // result is moved back.
    Xform x = m_Xform;
    Vec3d_Subtract(&x.Translation, &origin, &x.Translation);
    Xform moved;
    Xform_Multiply(&delta, &x, &moved);
    Vec3d_Add(&moved.Translation, &origin, &moved.Translation);
    // Orthonormalizing keeps the repeated products a rigid transform.
    Xform_Orthonormalize(&moved);
    m_Xform = moved;
    SetUpdateLighting(true);
    m_TransformChanged = true;
    ApplyTransform();
    // Storing the current model transform makes the next delta cover only new motion.
    m_ModelXform = current;
}

// ----- Frame

void CKovoActor::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    // The destructor's lighting trace reports this count.
    ++m_FrameCalls;
    StepLighting(a_Now);
    AnimateLightColor(a_Now, a_Step);
    AdvanceMotion(a_Now, a_Step);
    // Rotation by speed happens before the model is followed, so the model's motion is applied to
    // the already rotated transform.
    if (m_Rotates)
        RotateBySpeed(a_Step);
    FollowModel();
}

void CKovoActor::AdvanceMotion(int, int a_Elapsed)
{
    m_Motion.Advance(a_Elapsed);
}

void CKovoActor::DoOnRender()
{
    static CNaloSetting s_RenderBoxes("RenderBoundingBoxes", "Application", 0);
    if (s_RenderBoxes.GetInt() != 0 && m_AddedToWorld)
        RenderDebugBoxes();
    // Applies any transform change not applied yet.
    if (m_TransformChanged)
    {
        NALO_ASSERT(m_Actor != 0);
        ApplyRootTransform();
        m_TransformChanged = false;
    }
}

void CKovoActor::RenderDebugBoxes()
{
    geWorld* world = m_WorldSubLevel->GetEngineWorld();
    // Draws a line from the light point to the sun when a sun is known.
    if (m_Sun != nullptr)
        AddLinePolysRGB(world, m_LightPoint, m_Sun->Origin, 255, 255, 255, 255, 255, 255);
    int red = 180, green = 180, blue = 180;
    ExtentBox box = {};
    // Mode 0 draws the ext box in blue, mode 1 the stored bounding box in green and mode 2 a
    // freshly computed one in red. Any other mode traces and draws a grey empty box.
    switch (GetBoundingBoxRenderMode())
    {
    case 0:
        box = m_ExtBox;
        red = 180, green = 180, blue = 220;
        break;
    case 1:
        box = m_BoundingBox;
        red = 180, green = 220, blue = 180;
        break;
    case 2:
        box = ComputeLocalBoundingBox();
        red = 220, green = 180, blue = 180;
        break;
    default:
        NaloTrace("Unknown BoundingBox render mode");
        break;
    }
    // Boxes are drawn at the actor's position without its rotation, together with a 6-unit marker
    // cube.
    Xform at;
    Xform_SetIdentity(&at);
    at.Translation = GetPosition();
    CKovoBoundingBox(m_WorldSubLevel, box).Render(at, red, green, blue);
    ExtentBox marker;
    ExtentBox_Set(&marker, -3.0f, -3.0f, -3.0f, 3.0f, 3.0f, 3.0f);
    CKovoBoundingBox(m_WorldSubLevel, marker).Render(at, 220, 180, 180);
}

// ----- Damage and death

void CKovoActor::DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d*)
{
    // Damage counts only while the limit has not been passed, so Die runs once, on the crossing.
    // For example, with a limit of 50 and 45 taken, a hit of 10 brings the total to 55 and kills
    // the actor.
    if (m_Destroyable && m_DamageTaken <= m_MaxDamage)
    {
        m_DamageTaken += a_Amount;
        if (m_DamageTaken > m_MaxDamage)
        {
            if (DebugDamage())
                NaloTrace("Actor %s (%s) (DamageMax %f, DamageTaken %f) was destroyed by damage %f from %s (%s)",
                          GetName().c_str(), GetNaloName().c_str(), m_MaxDamage, m_DamageTaken, a_Amount, NameOf(a_By),
                          NaloNameOf(a_By));
            Die();
        }
        else if (DebugDamage())
            NaloTrace("Actor %s (%s) (DamageMax %f, DamageTaken %f) receives damage %f from %s (%s)", GetName().c_str(),
                      GetNaloName().c_str(), m_MaxDamage, m_DamageTaken, a_Amount, NameOf(a_By), NaloNameOf(a_By));
    }
    else if (DebugDamage())
        NaloTrace("Actor %s (%s)  (DamageMax %f, DamageTaken %f) ignores damage %f from %s (%s)", GetName().c_str(),
                  GetNaloName().c_str(), m_MaxDamage, m_DamageTaken, a_Amount, NameOf(a_By), NaloNameOf(a_By));
}

void CKovoActor::DoOnDestroy(CKovoGO* a_By, const Vec3d*)
{
    // Skipped once damage has passed the limit, so an actor that died from damage does not die
    // twice.
    if (m_DamageTaken <= m_MaxDamage)
    {
        if (DebugDamage())
            NaloTrace("Actor %s (%s) was destroyed by %s (%s)", GetName().c_str(), GetNaloName().c_str(), NameOf(a_By),
                      NaloNameOf(a_By));
        Die();
    }
    else if (DebugDamage())
        NaloTrace("Actor %s (%s) ignores being destroyed by %s (%s)", GetName().c_str(), GetNaloName().c_str(),
                  NameOf(a_By), NaloNameOf(a_By));
}

void CKovoActor::Die()
{
    // The hook runs first, then the callback and the script event; the actor leaves the world
    // before it is destroyed.
    DoOnDie();
    if (m_DeathCallback != nullptr)
        m_DeathCallback(this);
    FireScriptEventNoArgs("AfterDestroyCommand");
    RemoveActorOnDeath();
    Destroy();
}

void CKovoActor::RemoveActorOnDeath()
{
    if (m_AddedToWorld)
        RemoveFromWorld(m_WorldSubLevel);
}

void CKovoActor::EmitSmoke(const Vec3d& a_Point, const Vec3d* a_Direction, int)
{
    // Smoke needs a destroyable actor, a hook and a sub-level.
    if (m_Destroyable && g_Smoke != nullptr && TestSubLevel())
        g_Smoke(a_Point, GetSubLevel(), a_Direction);
}

void CKovoActor::PlayHitSound(const Vec3d& a_Point)
{
    auto* system = dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
    NALO_ASSERT_TEXT(system != nullptr, "m_SoundSystem", std::string());
    // The sound plays on by itself; it is let go at once.
    system->PlayExistingSound3DByName(c_HitSound, a_Point, false, true, 1.0f, 0.0f, 0.0f);
}

void CKovoActor::EmitSmokeIfAlive(const Vec3d& a_Point, const Vec3d* a_Direction, int a_Ignored)
{
    // Only actors whose damage has not passed the limit emit smoke.
    if (m_DamageTaken <= m_MaxDamage)
        EmitSmoke(a_Point, a_Direction, a_Ignored);
}
