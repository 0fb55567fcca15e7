// The jester boss: a standing shooter that never walks but vanishes and
// reappears at the level's "JesterMaxPoint" points (and its own), a vanish
// whirl showing it go and come. After each teleport it fires a salvo of
// jester balls or teleports again, the more often the weaker it is; while
// it sinks away after a salvo no hit reaches it. While it is active in the
// sub-level the level plays its special music. Its states are in
// MkJesterMaxState.
#pragma once

#include "MkStandingShooter.h"

#include "EntityName.h"

#include <vector>

class CMkVanishEffect;

class CMkJesterMax : public CMkStandingShooter
{
public:
    static constexpr int ENEMY_TYPE = 10;
    // The jester ball.
    static constexpr int PROJECTILE_TYPE = 4;
    // Draws for a new point before the jester keeps its own.
    static constexpr int TELEPORT_DRAWS = 5;

    CMkJesterMax(const std::string& a_Name, StandingEnemyEntity* a_Entity);
    ~CMkJesterMax() override;

    // The entity class of the teleport points (their origins only).
    static const CEntityName& GetPointEntityName();

    // The origins of the sub-level's teleport points, then the jester's
    // own; it stands at its own. Points whose record is not laid out with
    // an origin are reported and left out.
    void CollectPoints(CNaloRCPointer<CKovoSubLevel> a_SubLevel);
    // The origins of the sub-level's teleport points, in the world's order;
    // a_LeftOut counts the records without a usable origin.
    static std::vector<Vec3d> ReadTeleportPoints(CNaloRCPointer<CKovoSubLevel> a_SubLevel, int& a_LeftOut);
    const std::vector<Vec3d>& GetPoints() const { return m_Points; }
    int GetCurrentPoint() const { return m_CurrentPoint; }
    // Up to five draws for a point other than the current one that lies at
    // least the minimum distance from the target; the jester then stands
    // there, else back at its current point.
    void Teleport();
    // "teleport" on the body.
    void SetExtraMotion(int a_Index, bool a_Loop, float a_Speed);
    CMkVanishEffect& GetEffect() const;
    // Out of reach of hits (not the game object's Hide, which moves it away).
    void SetHidden(bool a_Hidden) { m_OutOfReach = a_Hidden; }
    bool IsHidden() const { return m_OutOfReach; }
    float GetMinPlayerDistance() const { return m_MinPlayerDistance; }
    int32_t GetInvisibleTime() const { return m_InvisibleTime; }

    void IncAttackCounter() override {}
    void DecAttackCounter() override {}
    void Die() override;
    void InitSettings(CNaloRCPointer<CKovoSubLevel> a_New) override;
    void LeaveSubLevel(CNaloRCPointer<CKovoSubLevel> a_Old) override;
    void CreateMainState() override;
    bool HasMotion(int a_Type) override;
    void SetupCollisionBox() override {}
    int GetEnemyType() override { return ENEMY_TYPE; }
    bool HasSound(int a_Event) override { return a_Event >= SE_SHOT && a_Event <= SE_DEATH; }
    void PlaySound(int a_Event) override;
    void Fire(const Vec3d& a_Position, const Vec3d& a_Direction) override;
    const char* GetGunBoneName() override { return "MAX BIP01 R FINGER01"; }

protected:
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    void DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position) override;
    void DoOnRemoveChild(CKovoGO* a_Child) override;

    std::vector<Vec3d> m_Points;
    int m_CurrentPoint = 0;
    CKovoGO* m_Vanish = nullptr;
    float m_MinPlayerDistance;
    int32_t m_InvisibleTime;
    bool m_OutOfReach = false;
};
