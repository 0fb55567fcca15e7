// The framework's particle: a moving bitmap sprite with simple gravity and an
// optional textured trail. Smoke puffs of hit actors, the particles some
// projectiles leave behind and the spark generator's path particle are
// sprite particles.
#pragma once

#include "Kovo3DSpriteX.h"

#include "NaloRCPointer.h"

#include "Engine/Vec3d.h"

#include <cstdint>
#include <memory>
#include <string>

class CKovoEffectTexturedTrail;
class CKovoSubLevel;

class CKovoSpriteParticle : public CKovo3DSpriteX
{
public:
    // Starts with life time 0: every creator sets the life it wants.
    CKovoSpriteParticle(const std::string& a_Name, const CKovoBitmapFileName* a_BitmapFileName);
    ~CKovoSpriteParticle() override;

    // True makes the trail (once) and attaches it to the particle's
    // sub-level; false detaches and deletes it.
    void EnableTexturedTrail(bool a_On);
    CKovoEffectTexturedTrail* GetTexturedTrail() const { return m_TrailEffect.get(); }

    // Vertical speed lost per second is gravity x 32; only values above 0 act.
    void SetGravity(float a_Gravity) { m_Gravity = a_Gravity; }
    float GetGravity() const { return m_Gravity; }

    // One smoke puff at the position, moving 5 to 10 units a second (to the
    // side of a_Direction when given), living 1.5 to 2 s times the life
    // factor, active and in the sub-level. Asserts "m_Pointer" without one.
    static CKovoSpriteParticle* CreateSmokeParticle(const Vec3d& a_Position, CNaloRCPointer<CKovoSubLevel> a_SubLevel,
                                                    const Vec3d* a_Direction, float a_ScaleFactor,
                                                    float a_LifeFactor);

    // Particles are never found by name.
    bool IsFindableByName() override { return false; }

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    float m_Gravity = 0.0f;
    std::unique_ptr<CKovoEffectTexturedTrail> m_TrailEffect;
};
