// The hero's power shot: six frames, a slow start that speeds up, and a
// green-blue explosion of size 35.
#pragma once

#include "MkWeaponProjectile.h"

class CMkSpeedShotProperties;

class CMkWeaponPowerShot : public CMkWeaponProjectile
{
public:
    static constexpr int EXPLOSION_KIND = 3;
    static constexpr float EXPLOSION_SIZE = 35.0f;

    explicit CMkWeaponPowerShot(const std::string& a_Name) : CMkWeaponProjectile(a_Name) {}

    void AddFrameNames(std::vector<std::string>& a_Names) override;
    void LoadSettings(const std::string& a_File, const std::string& a_Section, const Vec3d& a_Direction) override;

    // The class's settings, shared by all its shots.
    static CMkSpeedShotProperties& GetProperties();
    // "mkshoot5.wav", which its explosion plays.
    static const CKovoSoundFileName& GetExplosionSound();

protected:
    // Through the explosion maker; none until one is installed.
    CKovoGO* CreateExplosion() override;
};
