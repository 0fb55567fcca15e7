// A dynamic light: the game object that owns one of the engine world's 32
// dynamic point lights. It takes the engine light only while it is in a
// sub-level with a radius of at least 1, pulses its radius and colour by
// interpolation functions while its active time runs, dies after its life
// time, can move with a world model and drives a linked corona, which it
// finds by NaloName. Placed as "DynamicLightEntity" or made in code (the
// flash of explosions, weapons and projectiles).
#pragma once

#include "KovoAnimation.h"
#include "KovoLifeTime.h"

#include "KovoGameObject.h"

#include "IKovoLight.h"

#include "EntityName.h"

#include "Engine/Engine.h"
#include "Engine/Vec3d.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct geLight;
struct World_Model;
struct KovoEffectCoronaEntity;
class CKovoChangeLightPositionCell;
class CKovoEffectCorona;
class CKovoInterpolator;

// The "DynamicLightEntity" record as the entity loader lays it out.
struct KovoDynamicLightEntity
{
    const char* NaloName;
    const char* GroupName;
    Vec3d Origin;
    int32_t RadiusA;
    int32_t RadiusZ;
    int32_t RadiusFunctionType;
    const char* RadiusFunction;
    // Seconds; 0 or less: the radius function does not run.
    float RadiusFunctionTime;
    geRGBA ColorA;
    geRGBA ColorZ;
    int32_t ColorFunctionType;
    const char* ColorFunction;
    float ColorFunctionTime;
    int32_t RotateWithModel;
    int32_t CastShadow;
    World_Model* Model;
    int32_t ActiveAtStart;
    int32_t Unused;
    KovoEffectCoronaEntity* Corona;
    int32_t StartAtZ;
};
static_assert(offsetof(KovoDynamicLightEntity, Origin) == 16);
static_assert(offsetof(KovoDynamicLightEntity, RadiusFunction) == 40);
static_assert(offsetof(KovoDynamicLightEntity, ColorA) == 52);
static_assert(offsetof(KovoDynamicLightEntity, ColorFunction) == 88);
static_assert(offsetof(KovoDynamicLightEntity, Model) == 112);
static_assert(offsetof(KovoDynamicLightEntity, Corona) == 128);

// The level effects make their flashes through IKovoLight.
class CKovoLight : public CKovoGO, public IKovoLight
{
public:
    // How often a model-bound light follows its model, in ms.
    static constexpr int32_t FOLLOW_MODEL_DELAY = 100;

    explicit CKovoLight(const std::string& a_Name);
    ~CKovoLight() override;

    static const CEntityName& GetEntityName();
    // Asserts "a_Entity != 0". The light is not yet in a sub-level.
    static CKovoLight* CreateFromEntity(KovoDynamicLightEntity* a_Entity);
    // The level effects' maker: a light of that name from a description as
    // the entity would give it, not yet in a sub-level.
    static IKovoLight* MakeFromDescription(const std::string& a_Name, const KovoLightDescription& a_Description);
    CKovoGO* GetGameObject() override { return this; }

    void SetOrigin(const Vec3d& a_Origin);
    const Vec3d& GetOrigin() const { return m_Origin; }
    Vec3d GetPosition() override { return m_Position; }
    bool SetPosition(const Vec3d& a_Position) override;
    virtual void SetPositionXYZ(float a_X, float a_Y, float a_Z);

    // Red, green and blue from the argument; alpha is always 255.
    void SetColor(const geRGBA& a_Color);
    void SetColor(const float a_Color[4]) override;
    const geRGBA& GetColor() const { return m_Color; }
    // Takes or gives back the engine light as the radius crosses 1.
    void SetRadius(float a_Radius);
    float GetRadius() const { return m_Radius; }
    void SetRotateWithModel(bool a_Rotate);
    bool GetRotateWithModel() const { return m_RotateWithModel; }
    void SetCastShadow(bool a_CastShadow);
    bool GetCastShadow() const { return m_CastShadow; }
    void SetModel(World_Model* a_Model);
    World_Model* GetModel() const { return m_Model; }
    // KOVOTIME_NONE: unlimited.
    void SetLifeTime(int32_t a_LifeTime) override { m_LifeTime = CKovoLifeTime(a_LifeTime); }
    void SetActiveTime(int32_t a_ActiveTime) { m_ActiveTime = CKovoLifeTime(a_ActiveTime); }
    const CKovoLifeTime& GetLifeTime() const { return m_LifeTime; }
    const CKovoLifeTime& GetActiveTime() const { return m_ActiveTime; }
    // Asserts "m_RadiusZ >= m_RadiusA".
    void SetRadiusAZ(float a_RadiusA, float a_RadiusZ);
    float GetRadiusA() const { return m_RadiusA; }
    float GetRadiusZ() const { return m_RadiusZ; }
    void SetColorRange(const geRGBA& a_Start, const geRGBA& a_End);
    // A time above 0 makes a new interpolator of the kind (1 linear, 2
    // round, 3 random, other step); 0 or less leaves none.
    void SetRadiusFunction(const std::string& a_Function, float a_Seconds, int32_t a_Type);
    void SetColorFunction(const std::string& a_Function, float a_Seconds, int32_t a_Type);
    const CKovoInterpolator* GetRadiusInterpolator() const { return m_RadiusInterpolator; }
    const CKovoInterpolator* GetColorInterpolator() const { return m_ColorInterpolator; }
    void SetStartAtZ(bool a_StartAtZ) { m_StartAtZ = a_StartAtZ; }
    bool GetStartAtZ() const { return m_StartAtZ; }
    void SetCoronaNaloName(const std::string& a_Name) { m_CoronaNaloName = a_Name; }
    const std::string& GetCoronaNaloName() const { return m_CoronaNaloName; }
    bool GetCoronaUpdatePending() const { return m_CoronaUpdatePending; }

    CKovoAnimation& GetAnimation() { return m_Animation; }
    geLight* GetEngineLight() const { return m_Light; }
    // Engine lights that all lights hold at the moment.
    static int GetLightCount() { return s_LightCount; }

    // Pushes position, colour, radius and shadow flag to the engine light
    // (when held); the corona update becomes pending in every case.
    bool ApplyLightAttributes();
    // A model-bound light gets one cell that moves it with the model every
    // FOLLOW_MODEL_DELAY ms; later calls keep that cell on the current model.
    void StartFollowingModel();
    bool FindCorona(CKovoEffectCorona*& a_Corona);
    // The name of the corona the level's record links, when that record is
    // a corona's; reported when not.
    void TakeCoronaName(geWorld* a_World);
    void UpdateCorona();

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    // The entity's values, in the order the make function applies them.
    void InitFromEntity(const KovoDynamicLightEntity& a_Entity);
    void TakeEngineLight(geWorld* a_World);
    void GiveBackEngineLight(geWorld* a_World);
    bool IsTraced() const;

    CKovoAnimation m_Animation;
    bool m_RotateWithModel = false;
    bool m_CastShadow = false;
    geRGBA m_Color = {0.0f, 0.0f, 0.0f, 0.0f};
    geLight* m_Light = nullptr;
    World_Model* m_Model = nullptr;
    Vec3d m_Origin = {0.0f, 0.0f, 0.0f};
    Vec3d m_Position = {0.0f, 0.0f, 0.0f};
    float m_Radius = 0.0f;
    CKovoLifeTime m_LifeTime{KOVOTIME_NONE};
    CKovoLifeTime m_ActiveTime{KOVOTIME_NONE};
    CKovoInterpolator* m_RadiusInterpolator = nullptr;
    CKovoInterpolator* m_ColorInterpolator = nullptr;
    float m_RadiusA = 0.0f;
    float m_RadiusZ = 0.0f;
    geRGBA m_StartColor = {0.0f, 0.0f, 0.0f, 0.0f};
    geRGBA m_EndColor = {0.0f, 0.0f, 0.0f, 0.0f};
    bool m_StartAtZ = true;
    float m_RadiusFunctionTime = 0.0f;
    std::string m_RadiusFunction;
    int32_t m_RadiusFunctionType = 0;
    // The level's corona record until the light joins its sub-level.
    const KovoEffectCoronaEntity* m_CoronaRecord = nullptr;
    std::string m_CoronaNaloName;
    std::string m_CoronaObjectName;
    bool m_CoronaUpdatePending = true;
    // The cell that follows the model (owned by the animation), once made.
    CKovoChangeLightPositionCell* m_FollowCell = nullptr;

    static int s_LightCount;
};
