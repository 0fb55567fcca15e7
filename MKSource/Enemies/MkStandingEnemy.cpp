/*
 * Turns a level's "StandingEnemy" records into enemies. CreateFromEntity picks the kind by Type,
 * and each kind's constructor runs through this base, which names the enemy and gives it a
 * CMkActor body. The record is kept by pointer and read again in InitSettings, which places,
 * turns, scales and activates the body. The body is taken out of the target list when the enemy
 * dies, when it leaves a sub-level, and when the body is removed as a child.
 */
#include "MkStandingEnemy.h"

#include "MKTargetList.h"
#include "MkActor.h"
#include "MkDungeonMax.h"
#include "MkGargoyle.h"
#include "MkJesterMax.h"
#include "MkKnight.h"
#include "MkPlant.h"
#include "MkStandState.h"

#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloGeometry.h"
#include "NaloTrace.h"

#include "Entities/EntitySet.h"

#include <cmath>
#include <cstddef>
#include <iterator>
#include <numbers>

namespace
{
// One field per member of StandingEnemyEntity, in declaration order. std::size below counts them
// for the layout, so that is seven fields.
const geEntity_FieldLayout c_Fields[] = {
    GE_ENTITY_FIELD(StandingEnemyEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(StandingEnemyEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(StandingEnemyEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(StandingEnemyEntity, StartHour, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(StandingEnemyEntity, Enabled, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(StandingEnemyEntity, Scale, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(StandingEnemyEntity, Type, ENTITY_KIND_INT),
};
const CEntityLayout c_Layout = {c_Fields, static_cast<int32_t>(std::size(c_Fields)), sizeof(StandingEnemyEntity)};
const CEntityName c_EntityName("StandingEnemy", &c_Layout);

// Turns a missing string into an empty one, so a record without NaloName or GroupName still gives
// the enemy usable names.
const char* Text(const char* a_Text)
{
    return a_Text != nullptr ? a_Text : "";
}
} // namespace

const CEntityName& CMkStandingEnemy::GetEntityName()
{
    return c_EntityName;
}

const CEntityLayout& CMkStandingEnemy::GetLayout()
{
    return c_Layout;
}

// A NaN or infinite hour reads 0. Any finite hour passes through unchanged, even one past 12.
float CMkStandingEnemy::SafeStartHour(const StandingEnemyEntity& a_Entity)
{
    return std::isfinite(a_Entity.StartHour) ? a_Entity.StartHour : 0.0f;
}

// Returns 0 to mean "leave the actor's scale alone", because InitSettings scales only above 0. For
// example, 2.5 passes, while -1, 0, 1500 and NaN all give 0.
float CMkStandingEnemy::SafeScale(const StandingEnemyEntity& a_Entity)
{
    // Huge scales would put the body's box out of every world.
    return std::isfinite(a_Entity.Scale) && a_Entity.Scale > 0.0f && a_Entity.Scale <= 1000.0f ? a_Entity.Scale
                                                                                                : 0.0f;
}

CKovoGO* CMkStandingEnemy::CreateFromEntity(StandingEnemyEntity* a_Entity)
{
    if (a_Entity == nullptr)
    {
        NaloError(__FILE__, __LINE__, "StandingEnemy: no record");
        return nullptr;
    }
    const std::string name = MakeObjectName(a_Entity->NaloName, c_EntityName.GetName().c_str());
    // Bad numbers are only reported here. Creation goes on, and InitSettings replaces them through
    // SafeStartHour and SafeScale.
    if (!std::isfinite(a_Entity->StartHour))
        NaloError(__FILE__, __LINE__, NaloFormat("%s: StartHour is no number; 0 is used", name.c_str()));
    if (!std::isfinite(a_Entity->Scale) || a_Entity->Scale > 1000.0f)
        NaloError(__FILE__, __LINE__, NaloFormat("%s: Scale %f ignored", name.c_str(), static_cast<double>(a_Entity->Scale)));
    switch (a_Entity->Type)
    {
    case TYPE_PLANT:
        return new CMkPlant(name, a_Entity);
    case TYPE_KNIGHT:
        return new CMkKnight(name, a_Entity);
    case TYPE_GARGOYLE:
        return new CMkGargoyle(name, a_Entity);
    case TYPE_JESTER_BOSS:
        return new CMkJesterMax(name, a_Entity);
    case TYPE_DUNGEON_BOSS:
        return new CMkDungeonMax(name, a_Entity);
    // A Type outside 1 to 5 is reported with the object's name and yields no object.
    default:
        NaloError(__FILE__, __LINE__,
                  NaloFormat("%s: unknown standing enemy type %d; no object", name.c_str(),
                             static_cast<int>(a_Entity->Type)));
        return nullptr;
    }
}

CMkStandingEnemy::CMkStandingEnemy(const std::string& a_ObjectName, const std::string& a_ActorFileName,
                                   StandingEnemyEntity* a_Entity, const std::string& a_KindName)
    : CMkEnemy(a_ObjectName, a_ActorFileName, a_KindName), m_Entity(a_Entity), m_StandInfo(a_KindName)
{
    NALO_ASSERT(a_Entity);
    SetNaloName(Text(a_Entity->NaloName));
    SetGroupName(Text(a_Entity->GroupName));
    // The body is built from the same object name and actor file, with this enemy passed to it.
    auto* actor = new CMkActor(a_ObjectName, a_ActorFileName, this);
    NALO_ASSERT(actor != 0);
    SetBody(actor);
}

CMkStandingEnemy::~CMkStandingEnemy() = default;

void CMkStandingEnemy::DoOnRemoveChild(CKovoGO* a_Child)
{
    // Compared as game objects: a body on its way out is no actor any more.
    const bool body = IsActor(a_Child);
    CMkEnemy::DoOnRemoveChild(a_Child);
    // The rest runs only when the removed child was the body. The body leaves the target list, the
    // main state is dropped and the enemy goes inactive.
    if (!body)
        return;
    if (CMkTargetList* targets = CMkTargetList::Instance())
        targets->RemoveActor(a_Child);
    SetMainState(nullptr);
    SetActive(false);
}

void CMkStandingEnemy::Die()
{
    // The base runs first, and then the target list no longer holds the dead body.
    CMkEnemy::Die();
    if (CMkTargetList* targets = CMkTargetList::Instance(); targets != nullptr && HasActor())
        targets->RemoveActor(&GetActor());
}

void CMkStandingEnemy::InitSettings(CNaloRCPointer<CKovoSubLevel> a_New)
{
    // The base adds the body to the sub-level; the body enters the target
    // list as it joins.
    CMkEnemy::InitSettings(a_New);
    NALO_ASSERT(HasActor());
    // Enabled applies to both the enemy and its body, so a disabled record leaves both inactive.
    const bool enabled = m_Entity->Enabled != 0;
    SetActive(enabled);
    CKovoActor& actor = GetActor();
    actor.SetPosition(m_Entity->Origin);
    // The clock hour becomes an angle, and a quarter turn is added on top.
    actor.RotateY(ClockHourToAngle(SafeStartHour(*m_Entity)) + std::numbers::pi_v<float> * 0.5f);
    actor.SetActive(enabled);
    if (const float scale = SafeScale(*m_Entity); scale > 0.0f)
        actor.SetScale(scale, scale, scale);
    // The body measured itself before it was scaled.
    SetupCollisionBox();
}

void CMkStandingEnemy::KeepScaledBox(const Vec3d& a_Min, const Vec3d& a_Max)
{
    if (!HasActor())
        return;
    CKovoActor& actor = GetActor();
    // Each corner is scaled per axis. Corners (-10,0,-10) and (10,80,10) with scale (2,1,2) keep
    // the box (-20,0,-20) to (20,80,20).
    const Vec3d s = actor.GetScale();
    actor.KeepExtBox({{a_Min.x * s.x, a_Min.y * s.y, a_Min.z * s.z}, {a_Max.x * s.x, a_Max.y * s.y, a_Max.z * s.z}});
}

void CMkStandingEnemy::LeaveSubLevel(CNaloRCPointer<CKovoSubLevel> a_Old)
{
    // After the base leaves, the body leaves the target list and the target is cleared, so the
    // enemy holds no target from the old sub-level.
    CMkEnemy::LeaveSubLevel(a_Old);
    if (CMkTargetList* targets = CMkTargetList::Instance(); targets != nullptr && HasActor())
        targets->RemoveActor(&GetActor());
    SetTarget(CNaloRCPointer<CKovoObjectReference>(), false);
}

void CMkStandingEnemy::CreateMainState()
{
    // The default standing main state, used unless a kind overrides this.
    SetMainState(std::make_unique<CMkStandMainState>(*this));
}
