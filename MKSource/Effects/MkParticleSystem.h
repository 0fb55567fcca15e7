// The level designer's particle fountain: while enabled it launches
// particles from its origin into a cone about a direction (toward a target
// entity or straight up), lets them fall, grow or shrink and fade, and can
// swing their colour between two colours. Made from "EffectSpoutEntity".
#pragma once

#include "MkEffectObject.h"
#include "MkParticle.h"

#include "EntityName.h"
#include "KovoLifeTime.h"

#include "Engine/Engine.h"
#include "Engine/Vec3d.h"

#include <cstdint>
#include <string>

// The level's record of a spout, as the world hands it over.
struct MkEffectSpoutEntity
{
    const char* NaloName;
    const char* GroupName;
    Vec3d Origin;
    float RunTime;
    // Red, green and blue 0..255 (the alpha is not used).
    geRGBA Color1;
    geRGBA Color2;
    int32_t CycleColors;
    float MinDelay;
    float MaxDelay;
    float MinLifeTime;
    float MaxLifeTime;
    int32_t Enabled;
    float Scale;
    float StartSizePercentage;
    float EndSizePercentage;
    float StartAlphaPercentage;
    float EndAlphaPercentage;
    float StartRadius;
    float MinSpeed;
    float MaxSpeed;
    const char* BitmapFileName;
    const char* AlphaBitmapFileName;
    float MinAngle;
    float MaxAngle;
    float Gravity;
    // Another entity's record that starts with its origin; null: upward.
    void* Target;
};

class CMkParticleSystem : public CMkEffectObject
{
public:
    static constexpr int c_PoolSize = 15;

    CMkParticleSystem(const std::string& a_Name, MkEffectSpoutEntity* a_Entity);
    ~CMkParticleSystem() override;

    static const CEntityName& GetEntityName();
    static CKovoGO* CreateFromEntity(MkEffectSpoutEntity* a_Entity);

    Vec3d GetPosition() override;
    bool SetPosition(const Vec3d& a_Position) override;

    // The checked values the spout runs with (the level's record is not
    // changed), its direction and its pool.
    const MkEffectSpoutEntity& GetSettings() const { return m_Settings; }
    const std::string& GetBitmapName() const { return m_BitmapName; }
    const std::string& GetAlphaName() const { return m_AlphaName; }
    const Vec3d& GetDirection() const { return m_Direction; }
    const Vec3d& GetColor() const { return m_Color; }
    int GetLaunchDelay(int a_Slot) const { return m_Launches[a_Slot].m_Delay; }
    const Vec3d& GetLaunchVelocity(int a_Slot) const { return m_Launches[a_Slot].m_Velocity; }
    const CMkParticle& GetParticle(int a_Slot) const { return m_Particles[a_Slot]; }
    int CountLive() const;
    // The half size of a slot's quad now.
    float GetQuadSize(int a_Slot) const;

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct CLaunchRecord
    {
        Vec3d m_Start = {0.0f, 0.0f, 0.0f};
        Vec3d m_Velocity = {0.0f, 0.0f, 0.0f};
        int m_Delay = 0;
        // The draws the velocity is made of, kept for a direction known only
        // once the spout is in its world.
        float m_Forward = 0.0f;
        float m_Side = 0.0f;
        float m_Azimuth = 0.0f;
    };

    void CheckSettings();
    void SetUp();
    void SetDirection(const Vec3d& a_Direction);
    void Update(int32_t a_Now, int32_t a_Step);
    void StepColor(int32_t a_Step);
    void Render();

    MkEffectSpoutEntity* m_Entity;
    MkEffectSpoutEntity m_Settings;
    std::string m_BitmapName;
    std::string m_AlphaName;
    CNaloRCPointer<CKovoBitmap> m_Bitmap;
    Vec3d m_Color = {0.0f, 0.0f, 0.0f};
    CMkParticle m_Particles[c_PoolSize];
    CLaunchRecord m_Launches[c_PoolSize];
    Vec3d m_Direction = {0.0f, 1.0f, 0.0f};
    Vec3d m_Side1 = {0.0f, 0.0f, 0.0f};
    Vec3d m_Side2 = {0.0f, 0.0f, 0.0f};
    float m_SizeStart = 0.25f;
    float m_SizeEnd = 1.0f;
    bool m_SizeChanges = true;
    CKovoLifeTime m_LaunchTimer{KOVOTIME_NONE};
    CKovoLifeTime m_RunTimer{KOVOTIME_NONE};
    int m_RunTimeMs = KOVOTIME_NONE;
    float m_QuadSize = 10.0f;
    bool m_ColorRising = true;
    Vec3d m_ColorRate = {0.0f, 0.0f, 0.0f};
    Vec3d m_ColorLow = {0.0f, 0.0f, 0.0f};
    Vec3d m_ColorHigh = {0.0f, 0.0f, 0.0f};
};
