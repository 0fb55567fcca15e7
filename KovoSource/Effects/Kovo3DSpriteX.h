// The moving 3D sprite: a bitmap at a point of the world that flies with a
// constant velocity, grows or shrinks and fades over its life time, and can
// test its path against the world and the player each frame, or trace its
// straight path once ahead and end where it will hit. The base of sprite
// particles and projectiles; plain ones are glows and puffs of smoke.
#pragma once

#include "Kovo3DSprite.h"
#include "KovoLifeTime.h"

#include "NaloRCPointer.h"

#include "Engine/Vec3d.h"

#include <string>

class CKovoSubLevel;

class CKovo3DSpriteX : public CKovo3DSprite
{
public:
    // Units 0.64 in front of a surface the sprite meets.
    static constexpr float SURFACE_OFFSET = 0.64f;
    // Random sparks made when the sprite hits the world.
    static constexpr int IMPACT_SPARKS = 4;

    CKovo3DSpriteX(const std::string& a_Name, const CKovoBitmapFileName* a_BitmapFileName);
    ~CKovo3DSpriteX() override;

    // World units per second; asserts "! m_FreezeVelocity".
    void SetVelocity(const Vec3d& a_Velocity);
    const Vec3d& GetVelocity() const { return m_Velocity; }

    // Percentages of the size and alpha the sprite had when the curves first
    // ran, at the start and at the end of its life time.
    void SetSizeRange(float a_AtStart, float a_AtEnd)
    {
        m_SizeAtStart = a_AtStart;
        m_SizeAtEnd = a_AtEnd;
    }
    void SetAlphaRange(float a_AtStart, float a_AtEnd)
    {
        m_AlphaAtStart = a_AtStart;
        m_AlphaAtEnd = a_AtEnd;
    }
    float GetSizeAtStart() const { return m_SizeAtStart; }
    float GetSizeAtEnd() const { return m_SizeAtEnd; }
    float GetAlphaAtStart() const { return m_AlphaAtStart; }
    float GetAlphaAtEnd() const { return m_AlphaAtEnd; }

    void SetCollideWithPlayer(bool a_On) { m_CollideWithPlayer = a_On; }
    void SetCollideWithWorld(bool a_On) { m_CollideWithWorld = a_On; }
    // A fixed velocity: changing it is an error, and the per-frame world test is skipped.
    void SetFreezeVelocity(bool a_On) { m_FreezeVelocity = a_On; }
    // At the next frame the straight path is traced once and the flight ends where it hits.
    void SetPredictImpact(bool a_On) { m_PredictImpact = a_On; }
    void SetPlayerDamage(float a_Damage) { m_PlayerDamage = a_Damage; }

    const CKovoLifeTime& GetFlightTime() const { return m_FlightTime; }
    const Vec3d& GetImpactPoint() const { return m_ImpactPoint; }
    const Vec3d& GetImpactNormal() const { return m_ImpactNormal; }

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;

    // The per-frame test met the player's box first.
    virtual void DoOnCollidePlayer(const Vec3d& a_Normal);
    // The sprite met a surface (per-frame test or end of a predicted flight).
    virtual void DoOnImpact(const Vec3d& a_Normal);

private:
    void ApplyCurves();
    void PredictImpact();

    float m_BaseSize = 0.0f;
    float m_BaseAlpha = 0.0f;
    bool m_CapturePending = true;
    bool m_CollideWithPlayer = false;
    bool m_CollideWithWorld = false;
    bool m_FreezeVelocity = false;
    bool m_PredictImpact = false;
    Vec3d m_ImpactPoint = {0.0f, 0.0f, 0.0f};
    Vec3d m_ImpactNormal = {0.0f, 0.0f, 0.0f};
    CKovoLifeTime m_FlightTime{KOVOTIME_NONE};
    float m_PlayerDamage = 0.0f;
    float m_SizeAtStart = 100.0f;
    float m_SizeAtEnd = 100.0f;
    float m_AlphaAtStart = 100.0f;
    float m_AlphaAtEnd = 100.0f;
    Vec3d m_Velocity = {0.0f, 0.0f, 0.0f};
};

// CKovoSpark::CreateRandomSpark (position, sub-level, surface normal), which
// the particle effects install; without it an impact makes no sparks.
using KovoRandomSparkFunc = void (*)(const Vec3d& a_Position, CNaloRCPointer<CKovoSubLevel> a_SubLevel,
                                     const Vec3d* a_Normal);
void SetKovoRandomSparkHook(KovoRandomSparkFunc a_Func);

// One rising puff of green smoke at a_Position, active, for the caller to
// add to a sub-level (six rand draws).
CKovo3DSpriteX* CreateGrenadeTrail(const Vec3d& a_Position);
