// The walking enemy: its body on the way-point graph, turning, the bump
// pause, walk motions, floor and ceiling, and the factory of the kinds.
#include "MkMovingEnemy.h"

#include "MKTargetList.h"
#include "MkBoneBrutus.h"
#include "MkEnemyState.h"
#include "MkGuardian.h"
#include "MkMushroomBrutus.h"
#include "MkPoisonFrog.h"
#include "MkShootSpider.h"
#include "MkSkeleton.h"
#include "MkTouchSpider.h"
#include "MkShootBat.h"
#include "MkShootGhost.h"
#include "MkTouchBat.h"
#include "MkTouchGhost.h"
#include "MkWitch.h"
#include "MkZombie.h"

#include "KovoApplicationLink.h"
#include "KovoBoundingBox.h"
#include "KovoEntityReference.h"
#include "KovoGrobberPathPointEntity.h"
#include "KovoPlayer.h"
#include "KovoSubLevel.h"
#include "KovoWayPoint.h"
#include "KovoWayPointSystem.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloGeometry.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include "Entities/EntitySet.h"

#include <cmath>
#include <cstddef>
#include <iterator>

namespace
{
// Field table for reading the level record: each entry ties a MkMovingEnemyEntity member to the
// kind stored for it. c_Layout below pairs the table with its field count and the record size.
const geEntity_FieldLayout c_Fields[] = {
    GE_ENTITY_FIELD(MkMovingEnemyEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(MkMovingEnemyEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkMovingEnemyEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkMovingEnemyEntity, StartPoint, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(MkMovingEnemyEntity, LeaveStartPoint, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(MkMovingEnemyEntity, StartHour, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkMovingEnemyEntity, Enabled, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(MkMovingEnemyEntity, Scale, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(MkMovingEnemyEntity, Type, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(MkMovingEnemyEntity, SubType, ENTITY_KIND_INT),
};
const CEntityLayout c_Layout = {c_Fields, static_cast<int32_t>(std::size(c_Fields)), sizeof(MkMovingEnemyEntity)};
// Binds the "MovingEnemy" class name to that layout; GetEntityName returns this object.
const CEntityName c_EntityName("MovingEnemy", &c_Layout);

// The way-point records the start point must be one of.
const geEntity_FieldLayout c_PathPointFields[] = {
    GE_ENTITY_FIELD(KovoGrobberPathPointEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoGrobberPathPointEntity, Name, ENTITY_KIND_STRING),
};

// Floor and ceiling searches meet the world and the actors that block the
// hero (user flag 1), as the hero's own sweeps do.
constexpr uint32_t c_FloorCeilingUserFlags = 1u;

std::string EntityName(const MkMovingEnemyEntity& a_Entity)
{
    // A missing or empty NaloName falls back to "MovingEnemy", so every report still names the
    // enemy.
    return a_Entity.NaloName != nullptr && a_Entity.NaloName[0] != '\0' ? a_Entity.NaloName : "MovingEnemy";
}

void Report(const std::string& a_Text)
{
    CKovoApplicationLink::Get().ReportError(a_Text);
}

float WorldScale()
{
    // Built on the first call and kept; it reads 32 when the setting is absent. FindCeiling scales
    // its search height by it.
    static CNaloSetting s_WorldScale("GeneralWorldScale", "Application", 32.0f);
    return s_WorldScale.GetFloat();
}

// A clock hour from the level: the fraction dropped, no number at all hour 12.
int StartHour(float a_Hour)
{
    // A value that is not a number, is infinite or lies beyond ±1000 gives 12. Otherwise the cast
    // truncates toward zero, so 7.9 gives 7 and -2.5 gives -2.
    if (!std::isfinite(a_Hour) || std::fabs(a_Hour) > 1000.0f)
        return 12;
    return static_cast<int>(a_Hour);
}
} // namespace

const CEntityName& CMkMovingEnemy::GetEntityName()
{
    return c_EntityName;
}

bool CMkMovingEnemy::FindStartWayPoint(CKovoWayPointSystem* a_WayPointSystem, const MkMovingEnemyEntity& a_Entity,
                                       CKovoWayPointId& a_Id)
{
    // Cleared first, so a caller that ignores a false result never keeps a stale id.
    a_Id = INVALID_WAYPOINT_ID;
    const std::string name = EntityName(a_Entity);
    if (a_Entity.StartPoint == nullptr)
    {
        Report(NaloFormat("MovingEnemy '%s': no StartPoint, no enemy made", name.c_str()));
        return false;
    }
    // The empty check must come before the next lines, which read way point 0 to reach the world.
    if (a_WayPointSystem == nullptr || a_WayPointSystem->GetNrWayPoints() == 0)
    {
        Report(NaloFormat("MovingEnemy '%s': the level has no way points, no enemy made", name.c_str()));
        return false;
    }
    // The record is read as a way point only when its class is one.
    geWorld* world = a_WayPointSystem->GetWayPoint(CKovoWayPointId(0))->GetWorld();
    // Confirms that the StartPoint record has the way-point layout (Origin, Name) before it is
    // cast and its Name is read.
    if (!CKovoEntityReference::HasLayout(world, a_Entity.StartPoint, c_PathPointFields,
                                         static_cast<int32_t>(std::size(c_PathPointFields)),
                                         sizeof(KovoGrobberPathPointEntity)))
    {
        Report(NaloFormat("MovingEnemy '%s': StartPoint is no way point, no enemy made", name.c_str()));
        return false;
    }
    const char* pointName = static_cast<const KovoGrobberPathPointEntity*>(a_Entity.StartPoint)->Name;
    CKovoWayPoint* start = pointName != nullptr ? a_WayPointSystem->FindWayPoint(pointName) : nullptr;
    // A name the graph does not know and a way point with an invalid id both end here; a null Name
    // is reported as an empty one.
    if (start == nullptr || !start->GetWayPointId().IsValid())
    {
        Report(NaloFormat("MovingEnemy '%s': StartPoint '%s' names no way point, no enemy made", name.c_str(),
                          pointName != nullptr ? pointName : ""));
        return false;
    }
    a_Id = start->GetWayPointId();
    return true;
}

CKovoGO* CMkMovingEnemy::CreateFromEntity(CKovoWayPointSystem* a_WayPointSystem, MkMovingEnemyEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    const std::string name = EntityName(*a_Entity);
    const int type = a_Entity->Type;
    const int subType = a_Entity->SubType;
    // The kind is checked before the start way point, so a bad Type or SubType is reported alone.
    // Spiders, bats and ghosts need SubType 1 to 3; the other kinds ignore SubType.
    switch (type)
    {
    case TYPE_SPIDER:
    case TYPE_BAT:
    case TYPE_GHOST:
        if (subType < 1 || subType > 3)
        {
            Report(NaloFormat("MovingEnemy '%s': Unknown enemy subtype in Entity (%d)", name.c_str(), subType));
            return nullptr;
        }
        break;
    case TYPE_SKELETON:
    case TYPE_ZOMBIE:
    case TYPE_FROG:
    case TYPE_GUARDIAN:
    case TYPE_MUSHROOM_BRUTUS:
    case TYPE_BONE_BRUTUS:
    case TYPE_WITCH:
        break;
    default:
        Report(NaloFormat("MovingEnemy '%s': Unknown moving enemy type in Entity (%d)", name.c_str(), type));
        return nullptr;
    }
    CKovoWayPointId start;
    if (!FindStartWayPoint(a_WayPointSystem, *a_Entity, start))
        return nullptr;
    const std::string objectName = CKovoGO::MakeObjectName(a_Entity->NaloName, "MovingEnemy");
    // Only kinds that passed the first switch reach here, so the default branch serves
    // TYPE_GUARDIAN alone. SubType 3 makes a shooting spider and 1 or 2 a touching one; for bats
    // and ghosts, 1 touches and 2 or 3 shoot.
    switch (type)
    {
    case TYPE_SPIDER:
        if (subType == 3)
            return new CMkShootSpider(objectName, a_Entity, a_WayPointSystem);
        return new CMkTouchSpider(objectName, a_Entity, a_WayPointSystem);
    case TYPE_SKELETON:
        return new CMkSkeleton(objectName, a_Entity, a_WayPointSystem);
    case TYPE_BAT:
        if (subType == 1)
            return new CMkTouchBat(objectName, a_Entity, a_WayPointSystem);
        return new CMkShootBat(objectName, a_Entity, a_WayPointSystem);
    case TYPE_GHOST:
        if (subType == 1)
            return new CMkTouchGhost(objectName, a_Entity, a_WayPointSystem);
        return new CMkShootGhost(objectName, a_Entity, a_WayPointSystem);
    case TYPE_ZOMBIE:
        return new CMkZombie(objectName, a_Entity, a_WayPointSystem);
    case TYPE_FROG:
        return new CMkPoisonFrog(objectName, a_Entity, a_WayPointSystem);
    case TYPE_MUSHROOM_BRUTUS:
        return new CMkMushroomBrutus(objectName, a_Entity, a_WayPointSystem);
    case TYPE_BONE_BRUTUS:
        return new CMkBoneBrutus(objectName, a_Entity, a_WayPointSystem);
    case TYPE_WITCH:
        return new CMkWitch(objectName, a_Entity, a_WayPointSystem);
    default:
        return new CMkGuardian(objectName, a_Entity, a_WayPointSystem);
    }
}

CMkMovingEnemy::CMkMovingEnemy(const std::string& a_ObjectName, const std::string& a_ActorFileName,
                               CKovoWayPointSystem* a_WayPointSystem, MkMovingEnemyEntity* a_Entity,
                               const std::string& a_KindName)
    : CMkEnemy(a_ObjectName, a_ActorFileName, a_KindName), m_Entity(a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    SetNaloName(a_Entity->NaloName != nullptr ? a_Entity->NaloName : "");
    SetGroupName(a_Entity->GroupName != nullptr ? a_Entity->GroupName : "");
    SetActive(a_Entity->Enabled != 0);
    // Made without a start way point (never through the factory), the
    // enemy has no body and stays out of the game (InitSettings).
    if (!FindStartWayPoint(a_WayPointSystem, *a_Entity, m_StartWayPointId))
        return;
    // The view record is read for the kind name and the start hour. The body keeps it, and
    // GetViewAngle, GetSenseRange and GetVisualRange read it back from there.
    const CKovoCursorViewSettings view = ReadEnemyViewSettings(a_KindName, StartHour(a_Entity->StartHour));
    auto* actor = new CMkCursorActor(a_ObjectName, a_ActorFileName, a_WayPointSystem, m_StartWayPointId, view,
                                     CMkMoveInfo(a_KindName), this);
    SetBody(actor);
    actor->SetNaloName((a_Entity->NaloName != nullptr ? std::string(a_Entity->NaloName) : std::string()) + "Actor");
    // A zero, negative, infinite or NaN scale leaves the body at its own size; a valid scale is
    // applied equally on all three axes.
    if (a_Entity->Scale > 0.0f && std::isfinite(a_Entity->Scale))
        actor->SetScale(a_Entity->Scale, a_Entity->Scale, a_Entity->Scale);
    // Both checks only report, and the enemy is still built. For example, a sense range of 300
    // with a keep-away distance of 400 triggers the first one.
    if (view.m_NearDistance < view.m_KeepAwayDistance)
        Error(NaloFormat("%s: MinPlayerRange > SenseRange (%f > %f)", a_KindName.c_str(),
                         static_cast<double>(view.m_KeepAwayDistance), static_cast<double>(view.m_NearDistance)));
    if (m_Info.GetAttackRange() < view.m_KeepAwayDistance)
        Error(NaloFormat("%s: AttackRange < MinPlayerRange (%f < %f)", a_KindName.c_str(),
                         static_cast<double>(m_Info.GetAttackRange()), static_cast<double>(view.m_KeepAwayDistance)));
}

CMkMovingEnemy::~CMkMovingEnemy()
{
    // Drops the reference held for SetLookAt.
    m_LookAt.Release();
}

CMkCursorActor& CMkMovingEnemy::GetCursorActor()
{
    // The constructor gives the enemy a CMkCursorActor body, which is what this cast expects;
    // callers check HasActor first.
    return static_cast<CMkCursorActor&>(GetActor());
}

// ----- Walking

void CMkMovingEnemy::Halt()
{
    // The flag is kept even without a body, or while the body is leaving, so EndBump still honours
    // it; only the body's own halt is skipped.
    m_Halted = true;
    if (HasActor() && !m_BodyLeaving)
        GetCursorActor().SetHalted();
}

void CMkMovingEnemy::Resume()
{
    m_Halted = false;
    if (HasActor() && !m_BodyLeaving)
        GetCursorActor().ClearHalted();
}

// ----- Frame

void CMkMovingEnemy::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    CMkEnemy::DoOnFrameCall(a_Now, a_Step);
    // Runs on every frame, after the base frame, so a bump can end once its idle motion is done.
    EndBump();
}

bool CMkMovingEnemy::IsTargetObject(CKovoGO* a_Other)
{
    if (a_Other == nullptr)
        return false;
    // When the target counts for the player, only the sub level's player matches, and only while
    // the enemy is in a sub level.
    if (GetTargetFlag())
        return TestSubLevel() && GetSubLevel()->GetPlayer() == a_Other;
    return GetTargetObject() == a_Other;
}

void CMkMovingEnemy::DoOnCollide(CKovoGO* a_Other)
{
    // A dead enemy (health 0 or below) ignores collisions.
    if (a_Other == nullptr || m_Health <= 0)
        return;
    if (IsTargetObject(a_Other))
        Bump();
}

void CMkMovingEnemy::Bump()
{
    // A second collision during a bump is ignored, so the saved motion is the one that ran before
    // the first collision.
    if (m_Bumped || !HasActor())
        return;
    m_Bumped = true;
    GetCursorActor().SetHalted();
    CKovoActorMotion& motion = GetActorMotion();
    m_SavedMotionName = motion.GetMotionName();
    m_SavedMotionLoop = motion.GetLoop();
    m_SavedMotionSpeed = motion.GetTimeFactor();
    // A kind without an idle motion keeps playing the saved motion, and EndBump replays it once it
    // finishes.
    if (HasMotion(EM_IDLE))
        PlayMotion(EM_IDLE, false, 1.0f);
}

void CMkMovingEnemy::EndBump()
{
    if (!m_Bumped || !HasActor())
        return;
    CKovoActorMotion& motion = GetActorMotion();
    if (motion.IsFinished())
    {
        // An empty saved name means no motion was recorded, so nothing is replayed, but the bump
        // still ends.
        if (!m_SavedMotionName.empty())
            motion.Play(m_SavedMotionName, m_SavedMotionLoop, m_SavedMotionSpeed);
        m_Bumped = false;
    }
    // The walk goes on at once; only the idle motion runs out.
    if (!m_Halted)
        GetCursorActor().ClearHalted();
}

void CMkMovingEnemy::DoOnRemoveChild(CKovoGO* a_Child)
{
    // Only the body's removal is handled here; every child still goes on to the base.
    if (a_Child != nullptr && IsActor(a_Child))
    {
        if (CMkTargetList* targets = CMkTargetList::Instance())
            targets->RemoveActor(a_Child);
        // The body may be half destroyed (a sub-level that exits deletes
        // it): the states ending now (a salvo, a hit) leave it alone.
        m_BodyLeaving = true;
        // Ends the main state and deactivates the enemy. With m_BodyLeaving set, Halt and Resume
        // stop touching the body.
        SetMainState(nullptr);
        SetActive(false);
    }
    CMkEnemy::DoOnRemoveChild(a_Child);
}

// ----- Turning

float CMkMovingEnemy::GetFacing()
{
    // The facing is derived from the cursor's direction vector each time; no angle is stored.
    return VectorToHeading(GetCursorActor().GetDirection());
}

void CMkMovingEnemy::TurnCursorTo(float a_Heading, int32_t a_Step)
{
    if (a_Step == 0 || !HasActor())
        return;
    NALO_ASSERT(a_Step != KOVOTIME_NONE);
    const float heading = GetFacing();
    // The turn limit is the step in milliseconds times the rotation per second, divided by 1000.
    // With a 20 ms step and 2.5 per second the limit is 0.05: a normalized delta of 0.3 turns by
    // 0.05, while a delta of 0.02 reaches the heading in this step.
    const float wanted = a_Heading - heading;
    const float delta = NormalizeAngle(wanted);
    const float limit = static_cast<float>(a_Step) * m_Info.GetRotationPerSec() * 0.001f;
    // The closing step adds the unnormalized difference, so the heading set is a_Heading itself.
    if (limit > std::fabs(delta))
        GetCursorActor().SetHeading(heading + wanted, 0.0f);
    else
        GetCursorActor().SetHeading(heading + NormalizeAngle(delta < 0.0f ? -limit : limit), 0.0f);
}

void CMkMovingEnemy::TurnToTarget(int32_t a_Step)
{
    // Without a target nothing turns; m_TargetHeading is used as it stands and is not computed
    // here.
    if (a_Step == 0 || GetTargetObject() == nullptr)
        return;
    TurnCursorTo(m_TargetHeading, a_Step);
}

void CMkMovingEnemy::TurnToPosition(const Vec3d& a_Position, int32_t a_Step)
{
    if (a_Step == 0 || !HasActor())
        return;
    Vec3d difference;
    const Vec3d position = GetPosition();
    Vec3d_Subtract(&a_Position, &position, &difference);
    TurnCursorTo(VectorToHeading(difference), a_Step);
}

void CMkMovingEnemy::FaceTarget()
{
    CKovoGO* target = GetTargetObject();
    if (target == nullptr || !HasActor())
        return;
    // Unlike the limited turns, this sets the heading at once, and it measures from the eye
    // position rather than the body position.
    GetCursorActor().SetHeading(HeadingFromTo(GetEyePosition(), target->GetPosition()), 0.0f);
}

void CMkMovingEnemy::UpdateHeading(int32_t, int32_t a_Step)
{
    NALO_ASSERT(HasActor());
    // A look-at object takes precedence over the path. The target is turned to by m_TargetHeading
    // and any other live object by its position. A destroyed or vanished object leaves the heading
    // as it is, and the path heading is skipped meanwhile.
    if (m_LookAt.IsNotNull())
    {
        auto* object = dynamic_cast<CKovoGO*>(m_LookAt->GetObject());
        if (object != nullptr && object == GetTargetObject())
            TurnToTarget(a_Step);
        else if (object != nullptr && !object->IsDestroyed())
            TurnToPosition(object->GetPosition(), a_Step);
        return;
    }
    CKovoWayPointCursor& cursor = GetCursorActor().GetWayPointCursor();
    // With no look-at object, the enemy turns toward the cursor's destination way point; with no
    // valid destination it keeps its heading.
    if (cursor.GetDestinationWayPointId().IsValid())
        TurnToPosition(cursor.GetDestinationPosition(), a_Step);
}

// ----- View record

float CMkMovingEnemy::GetViewAngle()
{
    // This and the two ranges below read 0 without a body.
    return HasActor() ? GetCursorActor().GetViewSettings().m_ViewAngle : 0.0f;
}

float CMkMovingEnemy::GetSenseRange()
{
    return HasActor() ? GetCursorActor().GetViewSettings().m_NearDistance : 0.0f;
}

float CMkMovingEnemy::GetVisualRange()
{
    return HasActor() ? GetCursorActor().GetViewSettings().m_ViewDistance : 0.0f;
}

// ----- Target, death, removal

void CMkMovingEnemy::SetTarget(CNaloRCPointer<CKovoObjectReference> a_Target, bool a_CountsForPlayer)
{
    // Without a body the target is not set at all, not even in the base. With a body, the move
    // command gets the same target.
    if (!HasActor())
        return;
    CMkEnemy::SetTarget(a_Target, a_CountsForPlayer);
    GetCursorActor().GetMoveCommand().SetTarget(a_Target);
}

void CMkMovingEnemy::Die()
{
    CMkEnemy::Die();
    // After the base death, the body is taken off the target list; without a body or a list
    // nothing more happens.
    if (CMkTargetList* targets = CMkTargetList::Instance(); targets != nullptr && HasActor())
        targets->RemoveActor(&GetActor());
}

void CMkMovingEnemy::Remove()
{
    CMkEnemy::Remove();
    if (HasActor())
    {
        // After the base removal, the pending move is cleared and the cursor is detached from the
        // way-point graph.
        GetCursorActor().GetMoveCommand().Clear();
        GetCursorActor().GetWayPointCursor().Detach();
    }
}

// ----- Sub-levels

void CMkMovingEnemy::InitSettings(CNaloRCPointer<CKovoSubLevel> a_New)
{
    if (!HasActor())
    {
        // Never made right: it takes no part in the level.
        Error("walking enemy without a start way point");
        SetActive(false);
        return;
    }
    CMkEnemy::InitSettings(a_New);
    // Enabled is read from the record again on each sub-level entry, after the base settings, and
    // is applied to both the enemy and its body.
    const bool enabled = m_Entity->Enabled != 0;
    SetActive(enabled);
    GetActor().SetActive(enabled);
}

void CMkMovingEnemy::LeaveSubLevel(CNaloRCPointer<CKovoSubLevel> a_Old)
{
    CMkEnemy::LeaveSubLevel(a_Old);
    if (CMkTargetList* targets = CMkTargetList::Instance(); targets != nullptr && HasActor())
        targets->RemoveActor(&GetActor());
    // This goes through the override above, so without a body the target is left as it was.
    SetTarget(CNaloRCPointer<CKovoObjectReference>(), false);
}

// ----- Motions

void CMkMovingEnemy::PlayMotion(int a_Type, bool a_Loop, float a_Speed)
{
    // Only the forward and backward walks get the extra scaling; every other motion goes to the
    // base unchanged.
    if (a_Type != EM_WALKFW && a_Type != EM_WALKBW)
    {
        CMkEnemy::PlayMotion(a_Type, a_Loop, a_Speed);
        return;
    }
    NALO_ASSERT_TEXT((a_Type < NR_MOTION) && (HasMotion(a_Type)), "a_Type < NR_MOTION && HasMotion(a_Type)",
                     std::string());
    // RANDOM_SPEED is left to the base to resolve; any other speed plays the named motion
    // directly.
    if (a_Speed == RANDOM_SPEED)
        CMkEnemy::PlayMotion(a_Type, a_Loop, a_Speed);
    else
        GetActorMotion().Play(GetMotionName(a_Type), a_Loop, a_Speed);
    // The walk is as fast as the kind walks.
    CKovoActorMotion& motion = GetActorMotion();
    // Multiplies whatever speed was set: a speed of 1.2 with a walk factor of 0.5 runs at 0.6.
    motion.SetTimeFactor(motion.GetTimeFactor() * GetCursorActor().GetMoveInfo().GetWalkMotionFactor());
}

// ----- Floor and ceiling

Vec3d CMkMovingEnemy::FindFloor(const Vec3d& a_Point)
{
    // Without a body or a sub level, the point is returned as given, with no report.
    if (!HasActor() || !GetActor().TestSubLevel())
        return a_Point;
    return GetActor().FindFloor(a_Point, c_FloorCeilingUserFlags);
}

Vec3d CMkMovingEnemy::FindCeiling(const Vec3d& a_Point)
{
    // Unlike FindFloor, this asserts a sub level and expects a body.
    NALO_ASSERT(TestSubLevel());
    CKovoActor& actor = GetActor();
    // The sweep starts one unit below the point and rises 100 world scales, which is 3200 units at
    // the default of 32.
    const Vec3d start = {a_Point.x, a_Point.y - 1.0f, a_Point.z};
    const Vec3d end = {a_Point.x, a_Point.y + 100.0f * WorldScale(), a_Point.z};
    CKovoBoundingBox box(GetSubLevel(), actor.GetExtBox());
    const bool collide = actor.GetAllowActorCollision();
    // The actor's own actor collisions are off for the sweep and restored to their earlier value
    // right after it, before the result is used.
    actor.SetAllowActorCollision(false);
    geCollisionInfo collision = {};
    const bool hit = box.TestMove(start, end, c_FloorCeilingUserFlags, &collision);
    actor.SetAllowActorCollision(collide);
    if (hit)
        return collision.Impact;
    NaloError(__FILE__, __LINE__,
              NaloFormat("Actor can't find the ceiling near [ %f, %f, %f ]", static_cast<double>(a_Point.x),
                         static_cast<double>(a_Point.y), static_cast<double>(a_Point.z)));
    // When no ceiling is found, the failure is reported and the point itself is returned.
    return a_Point;
}
