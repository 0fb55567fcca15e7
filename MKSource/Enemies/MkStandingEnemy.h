// An enemy that stays where the level put it and turns, looks, shoots or
// strikes from there (plant, statues, bosses): the common base of those
// kinds on a CMkActor body, and the factory of "StandingEnemy" entities.
#pragma once

#include "MKEnemy.h"
#include "MKEnemyInfo.h"

#include "EntityName.h"

#include "Engine/Vec3d.h"

#include <cstdint>
#include <string>

// The level's "StandingEnemy" record, laid out by the host (see GetLayout).
struct StandingEnemyEntity
{
    Vec3d Origin;
    // The name scripts address it by; may be missing.
    const char* NaloName;
    const char* GroupName;
    // The facing as a clock hour, fraction included.
    float StartHour;
    // Non-zero: enemy and body start active.
    int32_t Enabled;
    // Used only when greater than 0.
    float Scale;
    // 1 plant, 2 knight, 3 gargoyle, 4 jester boss, 5 dungeon boss.
    int32_t Type;
};

class CMkStandingEnemy : public CMkEnemy
{
public:
    enum Kind
    {
        TYPE_PLANT = 1,
        TYPE_KNIGHT = 2,
        TYPE_GARGOYLE = 3,
        TYPE_JESTER_BOSS = 4,
        TYPE_DUNGEON_BOSS = 5
    };

    CMkStandingEnemy(const std::string& a_ObjectName, const std::string& a_ActorFileName,
                     StandingEnemyEntity* a_Entity, const std::string& a_KindName);
    ~CMkStandingEnemy() override;

    static const CEntityName& GetEntityName();
    static const CEntityLayout& GetLayout();
    // The kind the record's Type names, or null (reported by entity name)
    // for a kind that does not exist or is not in the game.
    static CKovoGO* CreateFromEntity(StandingEnemyEntity* a_Entity);
    // The record's numbers made safe: a StartHour that is no number reads 0,
    // a Scale that is no number or not finite keeps the actor's own scale.
    static float SafeStartHour(const StandingEnemyEntity& a_Entity);
    static float SafeScale(const StandingEnemyEntity& a_Entity);

    const StandingEnemyEntity* GetEntity() const { return m_Entity; }
    const CMkStandInfo& GetStandInfo() const { return m_StandInfo; }

    void Die() override;
    float GetViewAngle() override { return m_StandInfo.GetViewAngle(); }
    float GetSenseRange() override { return m_StandInfo.GetSenseRange(); }
    float GetVisualRange() override { return m_StandInfo.GetVisualRange(); }
    void InitSettings(CNaloRCPointer<CKovoSubLevel> a_New) override;
    void LeaveSubLevel(CNaloRCPointer<CKovoSubLevel> a_Old) override;
    void CreateMainState() override;

protected:
    void DoOnRemoveChild(CKovoGO* a_Child) override;
    // The kind's collision box, its corners scaled per axis by the actor's
    // scale, kept by the actor through its own recomputations.
    void KeepScaledBox(const Vec3d& a_Min, const Vec3d& a_Max);

    StandingEnemyEntity* m_Entity;
    CMkStandInfo m_StandInfo;
};
