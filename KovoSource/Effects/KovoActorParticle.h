// A framework actor that can fly as a physical particle: thrown with a
// velocity it falls under gravity, is slowed by the air, bounces off the
// world, spins with its speed, comes to rest lying flat, then fades out and
// goes. The pieces of a shattered crate are such particles; the generic
// level actor uses the same physics when it is dropped. All tuning comes
// from section Particle of the particle's own per-actor settings.
#pragma once

#include "KovoActor.h"
#include "KovoActorContents.h"

#include "Engine/ExtentBox.h"
#include "Engine/Vec3d.h"

#include <cstdint>
#include <string>

class CKovoActorParticle : public CKovoActor
{
public:
    // An empty name becomes a unique one made of the definition name. Other
    // queries do not hit a particle.
    CKovoActorParticle(const std::string& a_Name, const std::string& a_DefinitionName);
    ~CKovoActorParticle() override;

    void SetLifeTime(int a_LifeTime);
    // Starts the physics once: a life time drawn from the settings when
    // a_DrawLifeTime, a random spin and orientation when a_RandomRotation
    // and the settings let it rotate.
    void Launch(bool a_DrawLifeTime, bool a_RandomRotation);
    void SetRandomSpin();
    // One physics step of a_Time ms (never KOVOTIME_NONE).
    void Move(int a_Time);

    bool IsFindableByName() override { return false; }
    void RotateBySpeed(int a_Elapsed) override;

    const Vec3d& GetVelocity() const { return m_Velocity; }
    void SetVelocity(const Vec3d& a_Velocity) { m_Velocity = a_Velocity; }
    int GetBounceCount() const { return m_BounceCount; }
    bool IsMoving() const { return m_Moving; }
    bool IsFading() const { return m_Fading; }
    const CKovoLifeTime& GetLifeTime() const { return m_LifeTime; }
    const Vec3d& GetRotationSpeed() const { return m_RotationSpeed; }

    // The generic level actor switches these.
    bool m_TestActors = false;
    bool m_UseBoneBox = false;

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;

private:
    // The particle lies down where it stopped; fading starts when it may.
    void ComeToRest();

    Vec3d m_Velocity = {0.0f, 0.0f, 0.0f};
    CKovoLifeTime m_LifeTime{KOVOTIME_NONE};
    ExtentBox m_LastCollisionBox = {};
    Vec3d m_LastCollisionPosition = {0.0f, 0.0f, 0.0f};
    int m_BounceCount = 0;
    bool m_Fading = false;
    bool m_Moving = false;
    float m_FadeStart = 100.0f;
    float m_FadeEnd = 0.0f;
    CKovoLifeTime m_FadeTime{KOVOTIME_NONE};
};

// Throws one particle of a_Type from a_Emitter: from a_Position (else the
// emitter's position) moved at random inside a_OffsetBox, upwards with a
// sideways spread, or into the half-space a_Normal points to when given.
// Reports a type whose definition was not preloaded (once) or cannot be had.
// Null when nothing was thrown.
CKovoActorParticle* AddActorParticle(CKovoActor* a_Emitter, const ExtentBox& a_OffsetBox, CKovoActorContents& a_Type,
                                     const Vec3d* a_Position, const Vec3d* a_Normal);

// A count drawn evenly between the two numbers, both included (in either
// order), and kept within 0 and what a frame can take.
int DrawActorParticleCount(int a_First, int a_Second);
