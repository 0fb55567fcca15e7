// A level-placed teleporter's visual: while idle, sparks rise from up to
// four referenced points; on "Show" five beams come down from the ceiling
// and spiral in, sparks whirl in two columns, a ring on the floor shrinks,
// a flash rushes toward the camera and the sparks scatter (about 7.1 s).
#pragma once

#include "MkParticle.h"
#include "MkPlacedEffect.h"
#include "MkSoundSlot.h"

#include "EntityName.h"
#include "KovoLifeTime.h"

#include "Engine/Vec3d.h"
#include "World/User.h"

#include <cstdint>
#include <string>

class CKovoLight;

// The placed entity the effect is built from; CMkPlacedEffect takes it as its type parameter.
struct MkTeleporterFXEntity
{
    static constexpr int c_MaxSpawnPoints = 4;

    Vec3d Origin;
    const char* NaloName;
    const char* GroupName;
    int32_t Active;
    float Duration;
    int32_t Unused1;
    int32_t Unused2;
    // Up to c_MaxSpawnPoints untyped pointers; the effect keeps one Vec3d per slot in
    // m_SpawnPoints.
    void* SpawnPoints[c_MaxSpawnPoints];
};

class CMkTeleporterFX : public CMkPlacedEffect<MkTeleporterFXEntity>
{
public:
    static constexpr int c_SwarmCount = 250;
    static constexpr int c_OrbiterCount = 5;
    // The show's looped sound is played this loud on purpose.
    static constexpr float c_ShowVolume = 1.9f;

    CMkTeleporterFX(const std::string& a_Name, MkTeleporterFXEntity* a_Entity);
    ~CMkTeleporterFX() override;

    static const CEntityName& GetEntityName();
    static CKovoGO* CreateFromEntity(MkTeleporterFXEntity* a_Entity);

    // Only phase 1 counts as showing; the phase starts at 0.
    bool IsShowing() const { return m_Phase == 1; }
    bool GetBeamsDown() const { return m_BeamsDown; }
    bool GetRingOn() const { return m_RingOn; }
    bool GetFlashOn() const { return m_FlashOn; }
    int GetSpawnPointCount() const { return m_SpawnPointCount; }
    // The index is not checked and must lie in 0..c_MaxSpawnPoints-1.
    const Vec3d& GetSpawnPoint(int a_Index) const { return m_SpawnPoints[a_Index]; }
    const Vec3d& GetFloorPoint() const { return m_FloorPoint; }
    const Vec3d& GetTopPoint() const { return m_TopPoint; }
    // The index is not checked and must lie in 0..c_SwarmCount-1, that is 0..249.
    const CMkParticle& GetSwarm(int a_Index) const { return m_Swarm[a_Index]; }
    int GetActiveSwarm() const;
    CKovoLight* GetLight() const;
    // The slot is not checked and must lie in 0..5, as m_Sounds has six entries.
    const CMkSoundSlot& GetSoundSlot(int a_Slot) const { return m_Sounds[a_Slot]; }

protected:
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    void InitParticles();
    void SetSpawnPointsFromEntity();
    void StartShow();
    void UpdateSwarm(int32_t a_Now, int32_t a_Step);
    void UpdateRing();
    void UpdateFlash(int32_t a_Now);
    void Scatter(int a_Count);
    void RenderSwarm(const Vec3d& a_Camera);
    void RenderBeams(const Vec3d& a_Camera);

    CNaloRCPointer<CKovoBitmap> m_RingBitmap;
    CNaloRCPointer<CKovoBitmap> m_FlashBitmap;
    CNaloRCPointer<CKovoBitmap> m_BeamBitmap;
    CNaloRCPointer<CKovoBitmap> m_SparkBitmap;
    // The three colour channels start at 20, 255, 20. m_ColorRising and m_ColorChannel carry their
    // changing between frames.
    float m_Color[3] = {20.0f, 255.0f, 20.0f};
    bool m_ColorRising = true;
    int m_ColorChannel = 0;
    geUserPolyVertex m_RingQuad[4] = {};
    geUserPolyVertex m_FlashQuad[4] = {};
    // A child game object: the framework clears this when it goes.
    CKovoGO* m_DynamicLight = nullptr;
    CMkParticle m_Swarm[c_SwarmCount];
    CMkParticle m_Orbiters[c_OrbiterCount];
    Vec3d m_SwarmCentreA = {0.0f, 0.0f, 0.0f};
    Vec3d m_SwarmCentreB = {0.0f, 0.0f, 0.0f};
    Vec3d m_BeamBottom = {0.0f, 0.0f, 0.0f};
    bool m_SwarmRising = true;
    float m_SwarmTop = 0.0f;
    // Both timers start at KOVOTIME_NONE and are set only once the effect runs.
    CKovoLifeTime m_EmitTimer{KOVOTIME_NONE};
    CKovoLifeTime m_BurstTimer{KOVOTIME_NONE};
    // These intervals are in the units CKovoLifeTime is built from.
    int m_EmitInterval = 750;
    int m_BurstInterval = 2500;
    float m_ParticleSize = 40.0f;
    float m_RingScale = 50.0f;
    CMkSoundSlot m_Sounds[6];
    // All four slots start at the zero vector; m_SpawnPointCount tells how many GetSpawnPoint
    // callers should read.
    Vec3d m_SpawnPoints[MkTeleporterFXEntity::c_MaxSpawnPoints] = {};
    int m_SpawnPointCount = 0;
    // 0 at construction; IsShowing reports phase 1.
    int m_Phase = 0;
    Vec3d m_TopPoint = {0.0f, 0.0f, 0.0f};
    Vec3d m_FloorPoint = {0.0f, 0.0f, 0.0f};
    Vec3d m_FloorNormal = {0.0f, 0.0f, 0.0f};
    bool m_BeamsDown = false;
    bool m_RingOn = false;
    float m_BeamScroll = 0.0f;
    bool m_BeamScrollUp = true;
    CKovoLifeTime m_FlashTimer{KOVOTIME_NONE};
    bool m_FlashOn = false;
    float m_FlashSize = 0.0f;
    bool m_Checked = false;
};
