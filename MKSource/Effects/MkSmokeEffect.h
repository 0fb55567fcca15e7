// The cloud a defeated enemy leaves: fifteen violet puffs burst from the
// body along the directions of its skeleton's bones, drift out and up while
// they swell and fade over seven seconds, and the enemy's score image rises
// from the body.
#pragma once

#include "MkEffectObject.h"
#include "MkParticle.h"
#include "MkScoreSprite.h"

struct geBody;
class CKovoActor;

class CMkSmokeEffect : public CMkEffectObject
{
public:
    static constexpr int c_ParticleCount = 15;

    // "strail.bmp" with "strail_a.bmp" and the score images; inactive.
    explicit CMkSmokeEffect(const std::string& a_Name);

    // False without an actor or while a cloud is under way. Otherwise the
    // cloud starts at the centre of the actor's box with the score image
    // a_ScoreIndex (0..4; another index shows none) for 1.5 s.
    bool Start(CKovoActor* a_Actor, int a_ScoreIndex);
    void Update(int a_Now, int a_StepMs);
    void Render();

    // The unit direction of each puff: every second bone's rest offset from
    // its parent (0, 2, .. wrapping before the last bone); a body without
    // bones (or none) sends every puff straight up.
    static void MakePuffDirections(const geBody* a_Body, Vec3d (&a_Directions)[c_ParticleCount]);

    CNaloRCPointer<CKovoBitmap> m_Bitmap;
    CMkParticle m_Particles[c_ParticleCount];
    CKovoActor* m_Actor = nullptr;
    CMkScoreSprite m_ScoreSprite;

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override { Update(a_Now, a_Step); }
    void DoOnRender() override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    void InitParticles();
    void StartParticles();
};
