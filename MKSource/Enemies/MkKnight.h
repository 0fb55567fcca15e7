// The knight: a statue that wakes when it detects the hero (by sight or a
// shot), then swings its weapon while the hero is near and turns back to
// stone when it has lost the hero. Stone takes no damage.
#pragma once

#include "MkStandingToucher.h"

class CMkKnight : public CMkStandingToucher
{
public:
    static constexpr int ENEMY_TYPE = 14;

    CMkKnight(const std::string& a_Name, StandingEnemyEntity* a_Entity);

    bool IsAwake() const { return m_Awake; }
    void SetAwake(bool a_Awake) { m_Awake = a_Awake; }
    // The weapon bone's point; a body without the bone is reported and the
    // point is the world's origin.
    Vec3d GetCollisionPoint();
    virtual const char* GetCollisionBoneName() { return "BONE01"; }

    void CreateMainState() override;
    bool HasMotion(int a_Type) override;
    void SetupCollisionBox() override;
    int GetEnemyType() override { return ENEMY_TYPE; }
    bool HasSound(int a_Event) override { return a_Event >= SE_CALM && a_Event <= SE_DEATH; }
    void PlaySound(int a_Event) override;

protected:
    void DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position) override;

    bool m_Awake = false;
};

// Stone damage of both statues: no health lost; the hero counts as seen,
// and the statue either reacts to the hit or only plays sound event 3.
void StatueDamagedWhileStone(CMkEnemy& a_Statue);
