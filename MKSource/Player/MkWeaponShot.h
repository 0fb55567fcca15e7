// The hero's basic shot, fired without the power-shot or super-shot skill:
// the spark frames, a slow start that speeds up, and an explosion.
#pragma once

#include "MkWeaponProjectile.h"

class CMkSpeedShotProperties;

class CMkWeaponShot : public CMkWeaponProjectile
{
public:
    static constexpr int EXPLOSION_KIND = 4;
    static constexpr float EXPLOSION_SIZE = 50.0f;

    explicit CMkWeaponShot(const std::string& a_Name) : CMkWeaponProjectile(a_Name) {}

    void AddFrameNames(std::vector<std::string>& a_Names) override;
    void LoadSettings(const std::string& a_File, const std::string& a_Section, const Vec3d& a_Direction) override;

    // The class's settings, shared by all its shots.
    static CMkSpeedShotProperties& GetProperties();
    // "mkshoot4.wav", which its explosion plays.
    static const CKovoSoundFileName& GetExplosionSound();

protected:
    // Through the explosion maker; none until one is installed.
    CKovoGO* CreateExplosion() override;
};
