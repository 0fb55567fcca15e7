// A level-placed fairy: invisible until "enable", then it flies once along
// the points its record references, a glowing, pulsing body shedding
// sparkles, circled by five orbiters with ribbon trails and carrying a
// yellow light; at its end it bursts into fifty sparkles. A low-end machine
// keeps only the body. The body and the drawing are in MkFairyBody.cpp.
#pragma once

#include "MkParticle.h"
#include "MkPlacedEffect.h"
#include "MkSoundSlot.h"

#include "EntityName.h"
#include "IKovoEffectTexturedTrail.h"
#include "KovoLifeTime.h"

#include "Engine/Vec3d.h"
#include "World/User.h"

#include <cstdint>
#include <memory>
#include <string>

class CKovoLight;

// The corners (x, y, z, u, v) of every quad of the fairy and the teleporter.
extern const float c_MkUnitQuad[4][5];

struct MkFairyEntity
{
    static constexpr int c_MaxPoints = 10;

    Vec3d Origin;
    const char* NaloName;
    const char* GroupName;
    int32_t Active;
    float Duration;
    int32_t Unused;
    int32_t PointCount;
    void* Points[c_MaxPoints];
};

class CMkFairy : public CMkPlacedEffect<MkFairyEntity>
{
public:
    static constexpr int c_SparkleCount = 50;
    static constexpr int c_OrbiterCount = 5;

    CMkFairy(const std::string& a_Name, MkFairyEntity* a_Entity);
    ~CMkFairy() override;

    static const CEntityName& GetEntityName();
    static CKovoGO* CreateFromEntity(MkFairyEntity* a_Entity);

    // The eased step of the pulse: fastest half-way between lo and hi.
    static float PulseStep(float a_Hi, float a_Lo, float a_Rate, float a_Seconds, float a_Value);

    bool IsRunning() const { return m_Running; }
    int GetPathPointCount() const { return m_PathCount; }
    const Vec3d& GetPathPoint(int a_Index) const { return m_PathPoints[a_Index]; }
    const CMkParticle& GetHead() const { return m_Head; }
    const CMkParticle& GetSparkle(int a_Index) const { return m_Sparkles[a_Index]; }
    int GetActiveSparkles() const;
    const Vec3d& GetBodyPosition() const { return m_Position; }
    float GetPulse() const { return m_Pulse; }
    const float* GetColor() const { return m_Color; }
    CKovoLight* GetLight() const;
    bool HasTrails() const { return m_Trails[0] != nullptr; }
    const CMkSoundSlot& GetSoundSlot(int a_Slot) const { return m_Sounds[a_Slot]; }

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;
    void OnEnable() override;

private:
    static bool IsLowEnd();
    void Start();
    void InitParticles();
    void SetPathFromEntity();
    void EmitSparkle(int32_t a_Now);
    void Burst(int a_Count);
    Vec3d RandomDirection();
    void UpdateBody(int32_t a_Step);
    void RenderBody();
    void RenderParticle(const CMkParticle& a_Particle, const Vec3d& a_Camera);

    CNaloRCPointer<CKovoBitmap> m_CoreBitmap;
    CNaloRCPointer<CKovoBitmap> m_GlowBitmap;
    CNaloRCPointer<CKovoBitmap> m_PetalBitmap;
    CNaloRCPointer<CKovoBitmap> m_SparkBitmap;
    float m_Color[3] = {20.0f, 255.0f, 20.0f};
    geUserPolyVertex m_CoreQuad[4] = {};
    geUserPolyVertex m_PetalQuad1[4] = {};
    geUserPolyVertex m_PetalQuad2[4] = {};
    geUserPolyVertex m_GlowQuad[4] = {};
    // A child game object: the framework clears this when it goes.
    CKovoGO* m_DynamicLight = nullptr;
    std::unique_ptr<IKovoEffectTexturedTrail> m_Trails[c_OrbiterCount];
    CMkParticle m_Head;
    Vec3d m_PathPoints[MkFairyEntity::c_MaxPoints] = {};
    int m_PathCount = 0;
    CMkParticle m_Sparkles[c_SparkleCount];
    CMkParticle m_Orbiters[c_OrbiterCount];
    CKovoLifeTime m_SparkleTimer{KOVOTIME_NONE};
    CKovoLifeTime m_BurstTimer{KOVOTIME_NONE};
    int m_SparkleInterval = 250;
    int m_BurstInterval = 2500;
    float m_ParticleSize = 40.0f;
    float m_Pulse = 1.0f;
    float m_CounterPulse = 1.0f;
    bool m_PulseGrowing = true;
    float m_BodySize = 15.0f;
    float m_Spin = 0.0f;
    bool m_ColorRising = true;
    int m_ColorChannel = 0;
    bool m_TrailsOn = false;
    CMkSoundSlot m_Sounds[6];
    bool m_Running = false;
    bool m_PathChecked = false;
};
