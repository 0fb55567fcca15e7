// The whirl of violet sparks over a character sinking into the ground
// (kind 0) or coming up out of it (any other kind): fifteen particles
// launched a few ms apart circle the vertical through the ground point
// below it while they sink or rise.
#pragma once

#include "MkEffectObject.h"
#include "MkParticle.h"

#include "KovoLifeTime.h"

#include <cstdint>

class CMkVanishEffect : public CMkEffectObject
{
public:
    static constexpr int c_ParticleCount = 15;

    struct CElement
    {
        // Centre of the particle's circle.
        Vec3d m_Base = {0.0f, 0.0f, 0.0f};
        CMkParticle m_Particle;
    };

    // "strail.bmp" with "strail_a.bmp"; inactive.
    explicit CMkVanishEffect(const std::string& a_Name);

    // False without a character, or while a run of the same kind (its low
    // byte) is under way; a run of the other kind is replaced at once.
    bool Start(CKovoGO* a_Character, int a_Kind);
    // Fourteen particles launched, one to come.
    bool IsAtLastStep() const { return m_NextParticle == c_ParticleCount - 1; }
    bool IsRising() const { return m_Kind != 0; }
    void Update(int a_Now, int a_StepMs);
    void Render();
    // Half size of a puff with that share of its life left: sinking puffs
    // shrink from 40 to 5, rising ones swell from 5 to 40.
    float PuffHalfSize(float a_Remaining) const;

    CNaloRCPointer<CKovoBitmap> m_Bitmap;
    CElement m_Particles[c_ParticleCount];
    CKovoGO* m_Actor = nullptr;
    uint8_t m_Kind = 0;
    CKovoLifeTime m_EmitTimer{KOVOTIME_NONE};
    int m_NextParticle = 0;
    Vec3d m_CentreStart = {0.0f, 0.0f, 0.0f};
    Vec3d m_CentreEnd = {0.0f, 0.0f, 0.0f};

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;

private:
    void InitParticles();
    void Setup();
    int LaunchInterval() const { return IsRising() ? 19 : 29; }
};
