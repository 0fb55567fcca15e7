// The hero's super shot: six frames (loaded by name only), a slow start
// that speeds up, and a large green explosion of size 75.
#pragma once

#include "MkWeaponProjectile.h"

class CMkSpeedShotProperties;

class CMkWeaponSuperShot : public CMkWeaponProjectile
{
public:
    static constexpr int EXPLOSION_KIND = 2;
    static constexpr float EXPLOSION_SIZE = 75.0f;

    explicit CMkWeaponSuperShot(const std::string& a_Name) : CMkWeaponProjectile(a_Name) {}

    void AddFrameNames(std::vector<std::string>& a_Names) override;
    void LoadSettings(const std::string& a_File, const std::string& a_Section, const Vec3d& a_Direction) override;

    // The class's settings, shared by all its shots.
    static CMkSpeedShotProperties& GetProperties();
    // "mkshoot6.wav", which its explosion plays.
    static const CKovoSoundFileName& GetExplosionSound();

protected:
    // Through the explosion maker; none until one is installed.
    CKovoGO* CreateExplosion() override;
};
