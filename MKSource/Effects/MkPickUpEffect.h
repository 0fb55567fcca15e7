// The sparkle where the hero collects an item: five glowing ribbons whirl
// inward around the point in a cycling colour while a score image rises,
// grows and fades, all within one second.
#pragma once

#include "MkCycleColor.h"
#include "MkEffectObject.h"
#include "MkParticle.h"
#include "MkScoreSprite.h"

class CMkPickUpEffect : public CMkEffectObject
{
public:
    static constexpr int c_ParticleCount = 5;

    // "kaboom2.bmp" with "kaboom2_a.bmp" and the score images; inactive.
    explicit CMkPickUpEffect(const std::string& a_Name);

    // Plays at the point with score image a_ScoreIndex (0..4; another index
    // shows the ribbons only). False, playing nothing, for a second start at
    // exactly the point of the previous one.
    bool Start(float a_X, float a_Y, float a_Z, int a_ScoreIndex);
    void Update(int a_Now, int a_StepMs);
    void Render();

    CNaloRCPointer<CKovoBitmap> m_Bitmap;
    CMkCycleColor m_Color;
    float m_OrbitRadius = 30.0f;
    float m_QuadSize = 10.0f;
    geUserPolyVertex m_Ribbons[c_ParticleCount][3] = {};
    CMkParticle m_Particles[c_ParticleCount];
    CMkScoreSprite m_ScoreSprite;
    bool m_Started = false;

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override { Update(a_Now, a_Step); }
    void DoOnRender() override { Render(); }
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    void InitParticles();
    void StartParticles();
};
