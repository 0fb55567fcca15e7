// The mushroom brute's projectile: it flies like the simple kinds but drags a
// coloured ribbon trail. In its first frame it makes a sprite particle with a
// textured trail and then moves that particle to its own position every
// frame; when the mushroom is deleted it destroys the particle, and the trail
// goes with it.
#pragma once

#include "MkWeaponProjectile.h"

#include "KovoObjectReference.h"

class CKovoSpriteParticle;
class CMkMushroomProperties;

class CMkWeaponMushroom : public CMkWeaponProjectile
{
public:
    explicit CMkWeaponMushroom(const std::string& a_Name) : CMkWeaponProjectile(a_Name) {}
    ~CMkWeaponMushroom() override;

    void AddFrameNames(std::vector<std::string>& a_Names) override;
    void LoadSettings(const std::string& a_File, const std::string& a_Section, const Vec3d& a_Direction) override;

    // The particle that carries the trail; null before the first frame and
    // once the sub-level deleted it.
    CKovoSpriteParticle* GetTrailParticle() const;
    static CMkMushroomProperties& GetProperties();

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;

private:
    void CreateTrailParticle();

    // Held weakly: the sub-level owns the particle and may delete it first
    // (at its end), so the mushroom never touches one that is gone.
    CNaloRCPointer<CKovoObjectReference> m_TrailParticle;
    bool m_TrailMade = false;
};
