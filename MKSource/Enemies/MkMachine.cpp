/*
 * Builds and carries the dungeon boss's machine as one game object with three child actors: top,
 * bottom and a pipe made from "Brcrate.act". The constructor scales, heads and places them from
 * the level record. Joining a sub-level moves the children into it and puts the top on the target
 * list's ignore list; leaving takes the top off that list. Position, turning, the gun bones and
 * magma-ball firing all go through the top and pipe pointers, and each accessor checks them for
 * null.
 */
#include "MkMachine.h"

#include "MKEnemyInfo.h"
#include "MKTargetList.h"
#include "MkStandingEnemy.h"
#include "MkWeaponProjectile.h"

#include "KovoActor.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloGeometry.h"

#include "Actor/Actor.h"
#include "Actor/ActorDef.h"
#include "Engine/Xform.h"

namespace
{
CKovoActor* MakePart(const char* a_File, const char* a_Name)
{
    // Each part gets a unique name derived from a_Name, so several machines can exist side by
    // side.
    auto* actor = new CKovoActor(CKovoGO::MakeUniqueName(a_Name), a_File);
    // The machine stands through every fight.
    actor->m_Destroyable = false;
    actor->m_DeathCallback = nullptr;
    return actor;
}
} // namespace

CMkMachine::CMkMachine(const std::string& a_EnemyName, const StandingEnemyEntity& a_Entity)
    : CKovoGO(MakeUniqueName("MachineWrapper")), m_EnemyName(a_EnemyName),
      m_Scale(ReadEnemyFloat(a_EnemyName, "MachineScale", 1.0f, 0.001f, 1000.0f))
{
    // Any non-zero Enabled value counts as active; both actors and the wrapper share that state.
    const bool active = a_Entity.Enabled != 0;
    CKovoActor* top = MakePart("Turtop.act", "MachineTop");
    CKovoActor* bottom = MakePart("Turbot.act", "MachineBottom");
    NALO_ASSERT(top != 0);
    NALO_ASSERT(bottom != 0);
    AddChild(top, &m_Top);
    AddChild(bottom, &m_Bottom);
    top->SetActive(active);
    bottom->SetActive(active);
    // The top is no target of the hero's shots (the boss is).
    top->m_UserFlag4 = false;
    // The flag update follows each flag change so the engine actor receives both values.
    top->UpdateActorUserFlags();
    top->m_UserFlag8 = false;
    top->UpdateActorUserFlags();
    // Turned once to the record's heading: the boss turns it along with
    // itself from its first frame on.
    top->RotateY(ClockHourToAngle(CMkStandingEnemy::SafeStartHour(a_Entity)));
    // A record scale that is none, not above 0 or absurd counts as 1: a
    // machine of no size or turned inside out is no machine.
    const float entityScale = CMkStandingEnemy::SafeScale(a_Entity);
    // The settings scale, read with default 1 and bounds 0.001 and 1000, times the record scale: 2
    // and 1.5 give 3, while a record scale of 0 gives 2.
    const float s = m_Scale * (entityScale > 0.0f ? entityScale : 1.0f);
    top->SetScale(s, s, s);
    bottom->SetScale(s, s, s);
    CKovoActor* pipe = MakePart("Brcrate.act", "Pipe");
    NALO_ASSERT(pipe);
    AddChild(pipe, &m_Pipe);
    // The pipe is thinner and longer than the rest: at s 3 it is scaled 1.8, 1.8 and 5.1.
    pipe->SetScale(0.6f * s, 0.6f * s, 1.7f * s);
    SetActive(active);
    // Placing comes last, after every child exists, so all three are moved together.
    SetPosition(a_Entity.Origin);
}

CMkMachine::~CMkMachine()
{
    // Actors that joined a sub-level are the sub-level's; the others are ours.
    for (CKovoGO* part : {m_Top, m_Bottom, m_Pipe})
        if (part != nullptr && !part->TestSubLevel())
            delete part;
}

CKovoActor* CMkMachine::GetTop() const
{
    return static_cast<CKovoActor*>(m_Top);
}

CKovoActor* CMkMachine::GetBottom() const
{
    return static_cast<CKovoActor*>(m_Bottom);
}

CKovoActor* CMkMachine::GetPipe() const
{
    return static_cast<CKovoActor*>(m_Pipe);
}

void CMkMachine::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // The base handles the wrapper itself before its children are moved.
    CKovoGO::DoOnSubLevelChange(a_Old, a_New);
    CMkTargetList* targets = CMkTargetList::Instance();
    if (a_New.IsNull())
    {
        // With no new sub-level, the top is dropped from the ignore list; the parts stay where
        // they are.
        if (targets != nullptr && m_Top != nullptr)
            targets->RemoveIgnoredActor(m_Top);
        return;
    }
    NALO_ASSERT(m_Top);
    NALO_ASSERT(m_Bottom);
    NALO_ASSERT(m_Pipe);
    for (CKovoGO* part : {m_Top, m_Bottom, m_Pipe})
        if (part != nullptr && !part->TestSubLevel())
            a_New->AddGameObject(part);
    if (targets != nullptr && m_Top != nullptr)
        targets->AddIgnoredActor(m_Top);
}

Vec3d CMkMachine::GetPosition()
{
    // The top's position stands for the machine's, since all three parts share one point.
    return m_Top != nullptr ? m_Top->GetPosition() : Vec3d{0.0f, 0.0f, 0.0f};
}

bool CMkMachine::SetPosition(const Vec3d& a_Position)
{
    bool placed = true;
    for (CKovoGO* part : {m_Bottom, m_Pipe, m_Top})
        if (part != nullptr)
            placed = part->SetPosition(a_Position) && placed;
    return placed;
}

float CMkMachine::GetTopAngle() const
{
    NALO_ASSERT(m_Top != 0);
    return m_Top != nullptr ? GetTop()->GetAngles().y : 0.0f;
}

void CMkMachine::RotateTop(float a_Angle)
{
    NALO_ASSERT(m_Top != 0);
    if (m_Top != nullptr)
        GetTop()->RotateY(a_Angle);
    // The pipe turns with the top, so it stays lined up with the guns.
    if (m_Pipe != nullptr)
        GetPipe()->RotateY(a_Angle);
}

Vec3d CMkMachine::GetTopCenter() const
{
    NALO_ASSERT_TEXT(m_Top, "m_Top", "m_Top");
    return m_Top != nullptr ? GetTop()->GetBoundingBoxCenter() : Vec3d{0.0f, 0.0f, 0.0f};
}

Vec3d CMkMachine::GetGunPosition(int a_Index)
{
    NALO_ASSERT(a_Index == 1 || a_Index == 2);
    // Any index other than 1 takes gun 2's bone once the assert is compiled out.
    const char* bone = a_Index == 1 ? "BONE07" : "BONE13";
    Vec3d point = {0.0f, 0.0f, 0.0f};
    geActor* engine = m_Top != nullptr ? GetTop()->GetEngineActor() : nullptr;
    Xform transform;
    if (engine != nullptr && geActor_GetActorDef(engine) != nullptr &&
        geActorDef_HasBone(geActor_GetActorDef(engine), bone) && geActor_GetBoneTransform(engine, bone, &transform))
    {
        const Vec3d scale = GetTop()->GetScale();
        Xform_Transform(&transform, &scale, &point);
        return point;
    }
    Error("TODO: max does not have the correct bone for the gun");
    return point;
}

void CMkMachine::FireProjectile(const Vec3d& a_Position, const Vec3d& a_Direction)
{
    // Outside a sub-level there is no place to spawn a ball, so the shot is dropped.
    if (TestSubLevel())
        CMkWeaponProjectile::Fire(GetSubLevel(), PROJECTILE_TYPE, a_Position, a_Direction, false);
}
