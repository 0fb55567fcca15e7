// The dungeon boss: a standing shooter that lives in its machine. It hides
// in the machine while the machine's top fires magma balls from its two
// guns, rises out of it (the lid opens), looks around and sinks back (the
// lid closes); the top and the pipe turn with the boss, and the boss sees
// from the top. While it is active in the sub-level the level plays its
// special music. Its states are in MkDungeonMaxState.
#pragma once

#include "MkStandingShooter.h"

class CMkMachine;

class CMkDungeonMax : public CMkStandingShooter
{
public:
    static constexpr int ENEMY_TYPE = 11;
    // SetPhase directions.
    enum Direction
    {
        RISING = 0,
        DESCENDING = 1
    };
    // SetExtraMotion indices.
    enum ExtraMotion
    {
        EXTRA_TELEPORT = 0,
        EXTRA_LID_OPEN = 1,
        EXTRA_LID_CLOSE = 2
    };

    CMkDungeonMax(const std::string& a_Name, StandingEnemyEntity* a_Entity);
    ~CMkDungeonMax() override;

    CMkMachine* GetMachine() const;
    float GetFootHeight() const { return m_FootHeight; }
    float GetRiseRange() const { return m_RiseRange; }
    int32_t GetRiseTime() const { return m_RiseTime; }
    int32_t GetLookTime() const { return m_LookTime; }

    // Puts the boss at its foot height plus the share a_Phase (0..1) of its
    // rise range, counted up while rising and down while descending; x and
    // z stay, the machine stays.
    void SetPhase(float a_Phase, int a_Direction);
    // "teleport" on the boss, "litopen" or "litclose" on the machine's top.
    void SetExtraMotion(int a_Index, bool a_Loop, float a_Speed);

    void IncAttackCounter() override {}
    void DecAttackCounter() override {}
    void Die() override;
    void CanSeeTarget(int32_t a_Now) override;
    void InitSettings(CNaloRCPointer<CKovoSubLevel> a_New) override;
    void LeaveSubLevel(CNaloRCPointer<CKovoSubLevel> a_Old) override;
    void CreateMainState() override;
    bool HasMotion(int a_Type) override;
    // The shot motion is the machine's: "shoot1" on the top, once, at speed 1.
    void PlayMotion(int a_Type, bool a_Loop, float a_Speed) override;
    // Only the top three tenths of the figure can be hit: the rest is in the machine.
    void SetupCollisionBox() override;
    int GetEnemyType() override { return ENEMY_TYPE; }
    bool HasSound(int a_Event) override { return a_Event >= SE_SHOT && a_Event <= SE_DEATH; }
    void PlaySound(int a_Event) override;
    // Both guns of the machine fire, each with its own scatter; one shot sound.
    void ShootAtTarget() override;
    // The machine fires, not the boss.
    void Fire(const Vec3d&, const Vec3d&) override {}
    const char* GetGunBoneName() override;

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    void DoOnRemoveChild(CKovoGO* a_Child) override;

    CKovoGO* m_Machine = nullptr;
    float m_FootHeight = 0.0f;
    float m_RiseRange = 0.0f;
    int32_t m_RiseTime = 0;
    int32_t m_LookTime = 0;
};
