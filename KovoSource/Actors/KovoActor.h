// The framework actor: a game object that shows one skeletal engine actor
// in its sub-level's world. Built from a definition name, which selects the
// per-actor settings; their ActorDefName names the shared definition the
// engine actor is made from. On top of the engine actor it keeps its own
// transform and scale, two boxes, lighting from the world's suns, a motion
// player, a damage budget, script commands and the collision switches the
// world's queries select actors by (the user-flag word).
#pragma once

#include "KovoActorDef.h"
#include "KovoActorMotion.h"
#include "KovoActorSettings.h"
#include "KovoGameObject.h"
#include "KovoLifeTime.h"
#include "IKovoCollisionActor.h"

#include "Engine/ExtentBox.h"
#include "Engine/Xform.h"
#include "NaloRCPointer.h"

#include <cstdint>
#include <string>

struct geActor;
struct World_Model;
struct KovoSunEntity;
class CKovoObjectReference;

// The engine actor's lighting options, colours 0..255.
struct CKovoActorLightingOptions
{
    int m_UseFillLight = 0;
    Vec3d m_FillLightNormal = {0.0f, 0.0f, 0.0f};
    float m_FillLightRed = 0.0f;
    float m_FillLightGreen = 0.0f;
    float m_FillLightBlue = 0.0f;
    float m_AmbientRed = 0.0f;
    float m_AmbientGreen = 0.0f;
    float m_AmbientBlue = 0.0f;
    int m_AmbientFromFloor = 0;
    int m_MaxDynamicLights = 0;
    const char* m_ReferenceBoneName = nullptr;
    int m_PerBoneLighting = 0;
};

class CKovoActor : public CKovoGO, public IKovoCollisionActor
{
public:
    using DeathCallback = void (*)(CKovoActor* a_Actor);

    // Actor flags of the engine world.
    static constexpr uint32_t c_RenderNormally = 1;
    static constexpr uint32_t c_RenderAlways = 4;
    static constexpr uint32_t c_Collide = 8;

    CKovoActor(const std::string& a_Name, const std::string& a_DefinitionName);
    // Shown from a definition held already; the settings are its name's.
    CKovoActor(const std::string& a_Name, const CNaloRCPointer<CKovoActorDef>& a_ActorDef);
    ~CKovoActor() override;

    // ----- Binding
    void Initialize(const std::string& a_DefinitionName);
    void CreateGeActor();
    void DestroyGeActor();
    // Asserts "m_Actor != 0".
    geActor* GetActor() const;
    CNaloRCPointer<CKovoActorDef> GetActorDef() const { return m_ActorDef; }
    // Its definition stays loaded until the sub-level is left.
    CNaloRCPointer<CKovoActorDef> GetDefinitionToPreload() const override { return m_ActorDef; }
    // Asserts "m_Settings != 0".
    CKovoActorSettings* GetSettings() const;
    const std::string& GetDefinitionName() const { return m_DefinitionName; }

    // ----- IKovoCollisionActor
    uint32_t GetActorFlags() const override { return m_ActorFlags; }
    geActor* GetEngineActor() const override { return m_Actor; }

    // ----- World membership
    void AddToWorld(CNaloRCPointer<CKovoSubLevel> a_SubLevel);
    void RemoveFromWorld(CNaloRCPointer<CKovoSubLevel> a_SubLevel);
    bool IsAddedToWorld() const { return m_AddedToWorld; }
    void UpdateActorUserFlags();
    uint32_t GetUserFlags() const;
    void SetRenderAlways(bool a_On);
    bool GetRenderAlways() const { return (m_ActorFlags & c_RenderAlways) != 0; }
    void SetAllowActorCollision(bool a_On);
    bool GetAllowActorCollision() const { return (m_ActorFlags & c_Collide) != 0; }
    void SetScale(float a_X, float a_Y, float a_Z);
    const Vec3d& GetScale() const { return m_Scale; }

    // ----- Transform
    Vec3d GetPosition() override { return m_Xform.Translation; }
    bool SetPosition(const Vec3d& a_Position) override;
    virtual void SetPositionXYZ(float a_X, float a_Y, float a_Z);
    void RotateX(float a_Angle);
    void RotateY(float a_Angle);
    void RotateZ(float a_Angle);
    void AlignToVector(const Vec3d& a_Direction);
    void FacePoint(const Vec3d& a_Point);
    void SetTransformChanged(bool a_Changed);
    void ApplyTransform();
    const Xform& GetXform() const { return m_Xform; }
    // The turn of the actor settings' ActorInitialRotationX/Y/Z (no
    // translation): what makes the figure stand upright facing +z. Turns
    // that replace the transform compose with it.
    const Xform& GetInitialRotation() const { return m_InitialRotation; }
    // Its angles (radians), the part of GetAngles that is no turn since.
    const Vec3d& GetInitialAngles() const { return m_InitialAngles; }
    Vec3d GetAngles() const { return {m_AngleX, m_AngleY, m_AngleZ}; }
    Vec3d GetBoundingBoxCenter() const;
    ExtentBox ComputeLocalBoundingBox();
    // The point where the collision box, swept down from just above a_Point,
    // meets the floor (actors selected by a_UserFlagMask); a_Point itself,
    // logged, when nothing is hit.
    Vec3d FindFloor(const Vec3d& a_Point, uint32_t a_UserFlagMask);
    void UpdateBoxes();
    const ExtentBox& GetExtBox() const { return m_ExtBox; }
    // A collision box of the owner's choosing (an enemy kind's, say): handed
    // to the engine actor at once and kept through every later recomputation
    // of the extent box, which would otherwise measure the bones again.
    void KeepExtBox(const ExtentBox& a_Box);
    // Hands a box to the engine actor at once (a box set after the boxes
    // were measured, a scaled body's, would not reach it otherwise); the
    // next UpdateExtBox computes it again.
    void SetExtBox(const ExtentBox& a_Box);
    bool IsExtBoxKept() const { return m_ExtBoxKept; }
    const ExtentBox& GetBoundingBox() const { return m_BoundingBox; }

    // ----- Lighting
    void SetUpdateLighting(bool a_Update) { m_UpdateLighting = a_Update; }
    bool GetUpdateLighting() const { return m_UpdateLighting; }
    void UpdateLighting();
    void GetLightingOptions(CKovoActorLightingOptions& a_Options) const;
    void SetLightingOptions(const CKovoActorLightingOptions& a_Options);
    int GetFindSunCalls() const { return m_FindSunCalls; }
    int GetFrameCalls() const { return m_FrameCalls; }
    const KovoSunEntity* GetSun() const { return m_Sun; }

    // ----- Damage and death
    void Die();
    float GetMaxDamage() const { return m_MaxDamage; }
    float GetDamageTaken() const { return m_DamageTaken; }
    bool GetShadow() const { return m_Shadow; }

    CKovoActorMotion& GetMotionPlayer() { return m_Motion; }

    // ----- Slots 21 to 30
    virtual void RotateBySpeed(int a_Elapsed);
    // Smoke needs the particle effects, which are not part of the framework
    // yet: a destroyable actor asks for it through the smoke hook.
    virtual void EmitSmoke(const Vec3d& a_Point, const Vec3d* a_Direction, int a_Ignored);
protected:
    virtual void DoOnDie() {}
public:
    virtual void ApplyLightingSettings();
    virtual void UpdateBoundingBox();
    virtual void UpdateExtBox();
    // "BulletHitWall.wav" at the point, once, following nothing.
    virtual void PlayHitSound(const Vec3d& a_Point);
protected:
    virtual void AdvanceMotion(int a_Now, int a_Elapsed);
public:
    virtual bool ReturnTrue() { return true; }

    void EmitSmokeIfAlive(const Vec3d& a_Point, const Vec3d* a_Direction, int a_Ignored);

    // Subclasses and factories set these directly.
    DeathCallback m_DeathCallback = nullptr;
    bool m_Destroyable = false;
    bool m_BlocksPlayer = false;
    bool m_BlocksAIPath = true;
    bool m_UserFlag4 = false;
    bool m_UserFlag8 = false;
    bool m_BlocksLOS = false;
    // Bits above the five switches, for queries of the game's own.
    uint32_t m_OtherUserFlags = 0;
    float m_Alpha = 255.0f;
    int m_LightingInterval = 0;
    World_Model* m_Model = nullptr;

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    void DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position) override;
    void DoOnDestroy(CKovoGO* a_By, const Vec3d* a_Position) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

    void Construct(const CNaloRCPointer<CKovoActorDef>& a_ActorDef);
    void FollowModel();
    // The boxes and the sun line, while RenderBoundingBoxes is on.
    void RenderDebugBoxes();
    void StepLighting(int a_Now);
    void AnimateLightColor(int a_Now, int a_Elapsed);
    void ApplyDefaultSun(CKovoActorLightingOptions& a_Options) const;
    void ApplyRootTransform();
    void Rotate(void (*a_Rotate)(Xform*, float), float a_Angle, float& a_Sum);
    bool Rotation(const std::string& a_Command, const CNSArgList& a_Arguments);
    void RemoveActorOnDeath();

    std::string m_DefinitionName;
    CKovoActorSettings* m_Settings = nullptr;
    bool m_Initialized = false;
    CNaloRCPointer<CKovoActorDef> m_ActorDef;
    geActor* m_Actor = nullptr;
    bool m_AddedToWorld = false;
    ExtentBox m_ExtBox = {};
    bool m_ExtBoxKept = false;
    ExtentBox m_BoundingBox = {};
    uint32_t m_ActorFlags = c_RenderNormally | c_Collide;
    Vec3d m_Scale = {1.0f, 1.0f, 1.0f};
    float m_AngleX = 0.0f;
    float m_AngleY = 0.0f;
    float m_AngleZ = 0.0f;
    Xform m_Xform;
    Xform m_InitialRotation;
    Vec3d m_InitialAngles = {0.0f, 0.0f, 0.0f};
    bool m_TransformChanged = true;
    CKovoActorMotion m_Motion;
    float m_MaxDamage = 0.0f;
    float m_DamageTaken = 0.0f;
    bool m_Shadow = true;
    bool m_UpdateLighting = true;
    KovoSunEntity* m_Sun = nullptr;
    CKovoLifeTime m_LightingTimer{0};
    Vec3d m_RotationSpeed = {0.0f, 0.0f, 0.0f};
    bool m_Rotates = false;
    Xform m_ModelXform;
    Vec3d m_LightPoint = {0.0f, 0.0f, 0.0f};
    int m_FindSunCalls = 0;
    int m_FrameCalls = 0;
    // The sub-level the engine actor is in, while it is in one.
    CNaloRCPointer<CKovoSubLevel> m_WorldSubLevel;
};

// Smoke for destroyable actors (the particle effects install it); without
// it no smoke is made.
using KovoActorSmokeFunc = void (*)(const Vec3d& a_Point, CNaloRCPointer<CKovoSubLevel> a_SubLevel,
                                    const Vec3d* a_Direction);
void SetKovoActorSmokeHook(KovoActorSmokeFunc a_Func);

// The object a weak reference names, as an actor; null once it died or when
// it is no actor. Asserts "m_Pointer" for an empty reference.
CKovoActor* GetActorOfReference(CNaloRCPointer<CKovoObjectReference> a_Reference);
