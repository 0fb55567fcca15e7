// A swarm of glowing balls circling a point: each planetoid is a corona
// pulled towards the target by its own constant attraction, started at a
// random distance with a random velocity so that it swings around the
// target, optionally dragging a textured trail. The target is the entity's
// origin or, on command, a game object found by NaloName plus an offset, so
// the swarm can follow a character; when that object is gone, hidden or
// unknown, the whole swarm fades out within 300 ms.
#pragma once

#include "KovoCoronaPlanetoid.h"
#include "KovoEffectCorona.h"

#include "KovoGameObject.h"
#include "KovoObjectReference.h"

#include "EntityName.h"

#include "Engine/Engine.h"
#include "Engine/Vec3d.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The record of an "EffectPlanetoid" entity as the entity loader lays it out.
struct KovoEffectPlanetoidEntity
{
    const char* NaloName;
    const char* GroupName;
    Vec3d Origin;
    int32_t Enabled;
    int32_t PlanetoidRandomColor;
    int32_t PlanetoidHasTrail;
    KovoEffectCoronaEntity* PlanetoidCorona;
    int32_t Planetoids;
    float PlanetoidStartDistanceMin;
    float PlanetoidStartDistanceMax;
    float PlanetoidGravityMin;
    float PlanetoidGravityMax;
    float PlanetoidStartSpeedMin;
    float PlanetoidStartSpeedMax;
};
static_assert(offsetof(KovoEffectPlanetoidEntity, PlanetoidCorona) == 40);
static_assert(offsetof(KovoEffectPlanetoidEntity, PlanetoidStartSpeedMax) == 72);

class CKovoEffectPlanetoid : public CKovoGO
{
public:
    static constexpr int MAX_PLANETOIDS = 32;
    // Fade of the swarm when its followed object is lost.
    static constexpr int32_t LOST_TARGET_FADE = 300;

    // Asserts "m_Entity != 0".
    CKovoEffectPlanetoid(const std::string& a_Name, KovoEffectPlanetoidEntity* a_Entity);
    ~CKovoEffectPlanetoid() override;

    static const CEntityName& GetEntityName();
    // Null, with one error report, for a bad record.
    static CKovoGO* CreateFromEntity(KovoEffectPlanetoidEntity* a_Entity);

    Vec3d GetPosition() override { return m_Entity->Origin; }
    bool SetPosition(const Vec3d&) override { return true; }

    // Fade-out in ms (not KOVOTIME_NONE, not negative): the first planetoid
    // that lives and is not fading yet, or all of them.
    void RemovePlanetoid(int32_t a_FadeTime);
    void RemoveAllPlanetoids(int32_t a_FadeTime);

    int GetPlanetoidCount() const { return m_Count; }
    CKovoCoronaPlanetoid* GetPlanetoid(int a_Index) const { return m_Planetoids[static_cast<size_t>(a_Index)].get(); }
    int GetPlanetoidsToAdd() const { return m_ToAdd; }
    const Vec3d& GetTargetPoint() const { return m_TargetPoint; }
    const Vec3d& GetFollowOffset() const { return m_FollowOffset; }
    float GetFriction() const { return m_Friction; }

    // Red, green and blue of 10 to 255, summing to at least 255; alpha 255.
    static geRGBA MakeRandomColor();

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    bool GetTargetPosition(Vec3d& a_Target);
    bool AddOnePlanetoid(const Vec3d& a_Target);
    void Trace(const char* a_Format, ...) const;
    bool Debug() const;
    bool StartFade(int a_Index, int32_t a_FadeTime);

    KovoEffectPlanetoidEntity* m_Entity;
    std::array<std::unique_ptr<CKovoCoronaPlanetoid>, MAX_PLANETOIDS> m_Planetoids;
    int m_Count = 0;
    int m_ToAdd = 0;
    std::string m_FollowNaloName;
    CNaloRCPointer<CKovoObjectReference> m_FollowReference;
    Vec3d m_FollowOffset{0.0f, 0.0f, 0.0f};
    float m_Friction = 0.0f;
    Vec3d m_TargetPoint{0.0f, 0.0f, 0.0f};
};
