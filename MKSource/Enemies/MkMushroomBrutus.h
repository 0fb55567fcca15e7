// The mushroom brute: a boss that stands idle until it notices the hero and
// then fights as the shooting walkers do, with mushrooms.
#pragma once

#include "MkBrutus.h"

class CMkMushroomBrutus : public CMkBrutus
{
public:
    CMkMushroomBrutus(const std::string& a_Name, MkMovingEnemyEntity* a_Entity,
                      CKovoWayPointSystem* a_WayPointSystem);

    bool HasMotion(int a_Type) override;
    void CreateMainState() override;
    void Fire(const Vec3d& a_GunPosition, const Vec3d& a_Direction) override;
};
