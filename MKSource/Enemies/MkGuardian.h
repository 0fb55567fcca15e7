// The guardian: a touching walker.
#pragma once

#include "MkTouchingEnemy.h"

// A touching walker that lists its own motions and sounds and returns ENEMY_TYPE, while keeping
// the collision box its figure supplies.
class CMkGuardian : public CMkTouchingEnemy
{
public:
    CMkGuardian(const std::string& a_Name, MkMovingEnemyEntity* a_Entity, CKovoWayPointSystem* a_WayPointSystem);

    static constexpr int ENEMY_TYPE = 15;

    bool HasMotion(int a_Type) override;
    void SetupCollisionBox() override;
    int GetEnemyType() override { return ENEMY_TYPE; }
    bool HasSound(int a_Event) override;
    void PlaySound(int a_Event) override;
};
