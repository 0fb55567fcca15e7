// The plant: a rooted shooter of goo that keeps moving through one of four
// idle motions drawn at random.
#pragma once

#include "MkStandingShooter.h"

class CMkPlant : public CMkStandingShooter
{
public:
    static constexpr int ENEMY_TYPE = 19;
    // The goo projectile.
    static constexpr int PROJECTILE_TYPE = 3;

    CMkPlant(const std::string& a_Name, StandingEnemyEntity* a_Entity);

    void CreateMainState() override;
    bool HasMotion(int a_Type) override;
    // An idle request plays "idle0".."idle3" drawn afresh.
    void PlayMotion(int a_Type, bool a_Loop, float a_Speed) override;
    void SetupCollisionBox() override;
    int GetEnemyType() override { return ENEMY_TYPE; }
    bool HasSound(int a_Event) override { return a_Event >= SE_CALM && a_Event <= SE_DEATH; }
    void PlaySound(int a_Event) override;
    void Fire(const Vec3d& a_Position, const Vec3d& a_Direction) override;
    const char* GetGunBoneName() override { return "FEP BIP01 PONYTAIL22"; }

    // The last idle motion drawn (0..3), -1 before the first.
    int GetLastIdle() const { return m_LastIdle; }

private:
    int m_LastIdle = -1;
};
