// The bone, which the skeletons and the bone brute throw: a plain enemy projectile of
// 4 frames that reads section "MkBone" and bursts without an explosion.
#pragma once

#include "MkWeaponProjectile.h"

class CMkWeaponBone : public CMkWeaponProjectile
{
public:
    explicit CMkWeaponBone(const std::string& a_Name) : CMkWeaponProjectile(a_Name) {}

    void AddFrameNames(std::vector<std::string>& a_Names) override;
    void LoadSettings(const std::string& a_File, const std::string& a_Section, const Vec3d& a_Direction) override;
};
