// The gargoyle: a statue that wakes when it detects the hero and fires
// salvos whose shots are drawn as a blast flying from its head.
#pragma once

#include "MkStandingShooter.h"

class CMkBlastEffect;

class CMkGargoyle : public CMkStandingShooter
{
public:
    static constexpr int ENEMY_TYPE = 17;
    // The enemies' shot.
    static constexpr int PROJECTILE_TYPE = 2;
    static constexpr int BLAST_TIME = 1000;

    CMkGargoyle(const std::string& a_Name, StandingEnemyEntity* a_Entity);
    ~CMkGargoyle() override;

    bool IsAwake() const { return m_Awake; }
    void SetAwake(bool a_Awake) { m_Awake = a_Awake; }
    CMkBlastEffect* GetBlast() const;

    void InitSettings(CNaloRCPointer<CKovoSubLevel> a_New) override;
    void CreateMainState() override;
    bool HasMotion(int a_Type) override;
    // An idle request plays "idle0", "idle1" or "static" drawn afresh.
    void PlayMotion(int a_Type, bool a_Loop, float a_Speed) override;
    void SetupCollisionBox() override;
    int GetEnemyType() override { return ENEMY_TYPE; }
    bool HasSound(int a_Event) override { return a_Event >= SE_CALM && a_Event <= SE_DEATH; }
    void PlaySound(int a_Event) override;
    // The shot, drawn by the blast while the blast can show it.
    void ShootAtTarget() override;
    void Fire(const Vec3d& a_Position, const Vec3d& a_Direction) override;
    const char* GetGunBoneName() override { return "BIP01 HEAD"; }

protected:
    void DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position) override;

    bool m_Awake = false;
    CKovoGO* m_Blast = nullptr;
};
