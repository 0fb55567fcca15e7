// A shot flying from one point to another in a given time: a head trailing
// fifteen streaks, each stretched from the head to a particle dropped along
// the way that drifts off, yellow at the head and red at the tail.
#pragma once

#include "MkEffectObject.h"
#include "MkParticle.h"

#include "KovoLifeTime.h"

class CMkBlastEffect : public CMkEffectObject
{
public:
    static constexpr int c_ParticleCount = 15;
    static constexpr int c_DropIntervalMs = 50;

    // "kaboom.bmp" with "kaboom_a.bmp"; inactive.
    explicit CMkBlastEffect(const std::string& a_Name);

    // False, changing nothing, while a flight is under way. Otherwise the
    // head flies from a_Start to a_Target moved on by a_Drift (units per
    // second) over the flight, in a_TimeMs counted from the next frame.
    bool Start(const Vec3d& a_Start, const Vec3d& a_Target, int a_TimeMs, const Vec3d& a_Drift);
    void Update(int a_Now, int a_StepMs);
    void RenderParticles();

    CNaloRCPointer<CKovoBitmap> m_Bitmap;
    CMkParticle m_Particles[c_ParticleCount];
    Vec3d m_StartPoint = {0.0f, 0.0f, 0.0f};
    Vec3d m_Direction = {0.0f, 0.0f, 0.0f};
    Vec3d m_Travel = {0.0f, 0.0f, 0.0f};
    CKovoLifeTime m_LifeTime{KOVOTIME_NONE};
    CKovoLifeTime m_EmitTimer{KOVOTIME_NONE};
    int m_NextParticle = 0;

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override { Update(a_Now, a_Step); }
    void DoOnRender() override { RenderParticles(); }

private:
    void InitParticles();
};
