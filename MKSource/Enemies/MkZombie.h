// The zombie: a touching walker with a narrow, tall box of its own.
#pragma once

#include "MkTouchingEnemy.h"

class CMkZombie : public CMkTouchingEnemy
{
public:
    CMkZombie(const std::string& a_Name, MkMovingEnemyEntity* a_Entity, CKovoWayPointSystem* a_WayPointSystem);

    static constexpr int ENEMY_TYPE = 13;

    bool HasMotion(int a_Type) override;
    void SetupCollisionBox() override;
    int GetEnemyType() override { return ENEMY_TYPE; }
    bool HasSound(int a_Event) override;
    void PlaySound(int a_Event) override;
};
