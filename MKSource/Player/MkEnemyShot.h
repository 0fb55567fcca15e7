// The enemies' plain shot (gargoyle, shooting bats, ghosts and spiders): a
// ballistic spark that reads section "MkEnemyShot" and bursts without an
// explosion.
#pragma once

#include "MkWeaponProjectile.h"

class CMkEnemyShot : public CMkWeaponProjectile
{
public:
    explicit CMkEnemyShot(const std::string& a_Name) : CMkWeaponProjectile(a_Name) {}

    void AddFrameNames(std::vector<std::string>& a_Names) override;
    void LoadSettings(const std::string& a_File, const std::string& a_Section, const Vec3d& a_Direction) override;

    // The four spark frames, bitmap and alpha map in turn (the hero's plain shot shows them too).
    static void AddSparkFrameNames(std::vector<std::string>& a_Names);
};
