/*
 * Runs the dungeon boss, a standing shooter tied to a separate machine object that it creates,
 * owns until a sub-level takes it, and steers every frame. The boss turns the machine's top toward
 * its own heading, plays the shoot and lid motions on that top, and fires from the machine's two
 * gun positions. It also sees from the machine, with a line-of-sight query that ignores the
 * machine's parts and the boss itself. Height is set only through SetPhase, which the rise and
 * descent states call each frame. The special music follows the boss's active state, its sub-level
 * membership, its actor and its death.
 */
#include "MkDungeonMax.h"

#include "MkActor.h"
#include "MkDungeonMaxState.h"
#include "MkMachine.h"
#include "MkResourceFolders.h"

#include "KovoActor.h"
#include "KovoActorMotion.h"
#include "KovoCollision.h"
#include "KovoSoundFileName.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloGeometry.h"
#include "NaloSetting.h"

#include "Runtime/PlatformRandom.h"

#include <cmath>

namespace
{
// A quarter turn in radians, used in CanSeeTarget to offset the actor's yaw into the heading the
// boss faces.
constexpr float c_HalfPi = 1.5707964f;

// Shot, hit and death; the boss has no calm or noticing voice.
const CKovoSoundFileName c_Sounds[3] = {CKovoSoundFileName(GetVoicesFolder(), "Mxin0011.wav"),
                                        CKovoSoundFileName(GetVoicesFolder(), "Mxin0003.wav"),
                                        CKovoSoundFileName(GetVoicesFolder(), "Mxin0004.wav")};

Vec3d Normalised(Vec3d a_Vector)
{
    const float length = std::sqrt(a_Vector.x * a_Vector.x + a_Vector.y * a_Vector.y + a_Vector.z * a_Vector.z);
    // A zero, infinite or NaN length leaves the vector unchanged rather than dividing by it.
    if (length > 0.0f && std::isfinite(length))
    {
        a_Vector.x /= length;
        a_Vector.y /= length;
        a_Vector.z /= length;
    }
    return a_Vector;
}

float Deviation(float a_Deviation)
{
    // Gives a uniform value from -a_Deviation up to just below +a_Deviation in 10000 steps; e.g.
    // a_Deviation 0.05 with a draw of 7500 gives -0.05 + 7500 * 0.1 * 0.0001 = 0.025.
    return -a_Deviation + static_cast<float>(PlatformRand() % 10000) * 2.0f * a_Deviation * 0.0001f;
}

float Distance(const Vec3d& a_From, const Vec3d& a_To)
{
    const float x = a_To.x - a_From.x;
    const float y = a_To.y - a_From.y;
    const float z = a_To.z - a_From.z;
    return std::sqrt(x * x + y * y + z * z);
}

bool RenderAIInfo()
{
    // The setting object is built once on the first call, but its value is read again on every
    // call.
    static CNaloSetting s_RenderAIInfo("RenderAIInfo", "Application", 0);
    return s_RenderAIInfo.GetInt() != 0;
}
} // namespace

CMkDungeonMax::CMkDungeonMax(const std::string& a_Name, StandingEnemyEntity* a_Entity)
    : CMkStandingShooter(a_Name, "maxd.act", a_Entity, "DungeonMax")
{
    auto* machine = new CMkMachine("DungeonMax", *a_Entity);
    NALO_ASSERT(machine != 0);
    // A child, so the link is dropped when the sub-level deletes the machine first.
    AddChild(machine, &m_Machine);
    // The machine's scale is multiplied by the entity's own scale only when that scale is
    // positive; e.g. 1.5 * 2 gives q = 3.
    float q = machine->GetScale();
    if (const float scale = SafeScale(*a_Entity); scale > 0.0f)
        q *= scale;
    // Both heights are clamped to the enemy range and then scaled; e.g. MinHeight 10 and MaxHeight
    // 40 with q = 2 give a foot height of 20 and a rise range of 60.
    m_FootHeight = ReadEnemyFloat("DungeonMax", "MinHeight", 0.0f, -MK_ENEMY_MAX_RANGE, MK_ENEMY_MAX_RANGE) * q;
    const float maxheight =
        ReadEnemyFloat("DungeonMax", "MaxHeight", 0.0f, -MK_ENEMY_MAX_RANGE, MK_ENEMY_MAX_RANGE) * q;
    m_RiseRange = maxheight - m_FootHeight;
    m_RiseTime = ReadEnemyMilliseconds("DungeonMax", "RiseTime", 2.0f);
    m_LookTime = ReadEnemyMilliseconds("DungeonMax", "LookTime", 3.0f);
    // The negated test also catches a NaN height, which no ordinary comparison would reject.
    if (!(maxheight >= m_FootHeight))
    {
        // A settings file fault: the boss stays at its foot height.
        Error("MaxHeight lies below MinHeight; the boss does not rise (maxheight >= m_FootHeight)");
        m_RiseRange = 0.0f;
    }
}

CMkDungeonMax::~CMkDungeonMax()
{
    // A machine that never joined a sub-level has no owner but the boss.
    if (m_Machine != nullptr && !m_Machine->TestSubLevel())
        delete m_Machine;
}

CMkMachine* CMkDungeonMax::GetMachine() const
{
    // m_Machine only ever holds the CMkMachine created in the constructor, so the downcast is
    // exact.
    return static_cast<CMkMachine*>(m_Machine);
}

// ----- Frame

void CMkDungeonMax::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    // The base frame runs first, so the visibility and heading it updates are current before the
    // turn below.
    CMkStandingShooter::DoOnFrameCall(a_Now, a_Step);
    // Also while frozen or far away: the boss keeps facing where the hero was.
    if (!m_TargetVisible)
        TurnToTarget(a_Step);
    CMkMachine* machine = GetMachine();
    if (machine == nullptr || !HasActor() || machine->GetTop() == nullptr)
        return;
    // The top and the pipe follow the boss's heading. The top's motion runs
    // in its own frame, as every actor's does.
    machine->RotateTop(GetActor().GetAngles().y - machine->GetTopAngle());
}

// ----- Height and motions

void CMkDungeonMax::SetPhase(float a_Phase, int a_Direction)
{
    NALO_ASSERT(a_Phase >= 0.0f && a_Phase <= 1.0f);
    Vec3d position = GetPosition();
    // The height is rebuilt from the entity origin on each call, so repeated calls set the height
    // rather than add to it.
    position.y = m_Entity->Origin.y + m_FootHeight;
    // Any other direction value leaves the boss at its foot height. For a phase of 0.25, rising
    // gives foot + 0.25 * range, while descending gives foot + 0.75 * range.
    if (a_Direction == RISING)
        position.y += m_RiseRange * a_Phase;
    else if (a_Direction == DESCENDING)
        position.y += m_RiseRange * (1.0f - a_Phase);
    SetPosition(position);
}

void CMkDungeonMax::SetExtraMotion(int a_Index, bool a_Loop, float a_Speed)
{
    CMkMachine* machine = GetMachine();
    switch (a_Index)
    {
    case EXTRA_TELEPORT:
        GetActorMotion().Play("teleport", a_Loop, a_Speed);
        break;
    case EXTRA_LID_OPEN:
    case EXTRA_LID_CLOSE:
        // The lid motions need the machine's top; without it the request is dropped silently.
        if (machine != nullptr && machine->GetTop() != nullptr)
            machine->GetTop()->GetMotionPlayer().Play(a_Index == EXTRA_LID_OPEN ? "litopen" : "litclose", a_Loop,
                                                      a_Speed);
        break;
    default:
        NALO_ASSERT_TEXT(false, "false", "Invalid Extra motion type in CMkDungeonMax::SetExtraMotion");
        break;
    }
}

bool CMkDungeonMax::HasMotion(int a_Type)
{
    // EM_START is absent, so the generic main state skips its move-to-start and goes straight to
    // the default state.
    return a_Type == EM_IDLE || a_Type == EM_HIT || a_Type == EM_DEATH || a_Type == EM_SHOOT;
}

void CMkDungeonMax::PlayMotion(int a_Type, bool a_Loop, float a_Speed)
{
    // Only the shot motion is redirected; everything else plays on the boss's own actor.
    if (a_Type != EM_SHOOT)
    {
        CMkStandingShooter::PlayMotion(a_Type, a_Loop, a_Speed);
        return;
    }
    CMkMachine* machine = GetMachine();
    if (machine != nullptr && machine->GetTop() != nullptr)
        machine->GetTop()->GetMotionPlayer().Play(GetMotionName(EM_SHOOT), false, 1.0f);
}

void CMkDungeonMax::SetupCollisionBox()
{
    // This is reached from the body's bounding and extent box updates, so it reruns whenever those
    // boxes are measured.
    auto* body = dynamic_cast<CMkActor*>(GetBody());
    if (body == nullptr)
        return;
    // Measured afresh, so asking twice gives the same box.
    ExtentBox box = body->ComputeLocalBoundingBox();
    // This moves the box's bottom to 70% of the way up; e.g. Min.y 0 and Max.y 100 give Min.y 70.
    box.Min.y = 0.3f * box.Min.y + 0.7f * box.Max.y;
    body->SetExtBox(box);
}

void CMkDungeonMax::PlaySound(int a_Event)
{
    // HasSound limits a_Event to SE_SHOT..SE_DEATH, so the offset stays within the three entries
    // of c_Sounds.
    if (HasSound(a_Event))
        PlaySoundFile(c_Sounds[a_Event - SE_SHOT], false, 1.0f);
}

const char* CMkDungeonMax::GetGunBoneName()
{
    // Each call picks one of the two bones with even odds.
    return PlatformRand() % 2 == 0 ? "BONE13" : "BONE07";
}

// ----- Shooting

void CMkDungeonMax::ShootAtTarget()
{
    // A target that died is none.
    CKovoGO* target = GetTargetObject();
    if (target == nullptr)
        return;
    Vec3d aim = target->GetPosition();
    // The aim point is raised above the target's origin by m_AimHeight.
    aim.y += m_AimHeight;
    const float deviation = m_ShootInfo.GetBulletDeviation();
    for (int gun = 1; gun <= 2; ++gun)
    {
        CMkMachine* machine = GetMachine();
        NALO_ASSERT(m_Machine != 0);
        // Without the machine, no gun fires and no shot sound plays.
        if (machine == nullptr)
            return;
        const Vec3d position = machine->GetGunPosition(gun);
        // Each gun aims from its own position, so the two shots converge on the aim point.
        Vec3d direction = Normalised({aim.x - position.x, aim.y - position.y, aim.z - position.z});
        // Each axis gets its own independent scatter before the direction is normalised again to
        // unit length.
        direction.x += Deviation(deviation);
        direction.y += Deviation(deviation);
        direction.z += Deviation(deviation);
        machine->FireProjectile(position, Normalised(direction));
    }
    PlaySound(SE_SHOT);
}

// ----- Vision

void CMkDungeonMax::CanSeeTarget(int32_t a_Now)
{
    CKovoGO* target = GetTargetObject();
    CMkMachine* machine = GetMachine();
    NALO_ASSERT(m_Machine != 0);
    // Any missing piece, or a boss outside every sub-level, clears visibility at once and leaves
    // distance and heading as they were.
    if (target == nullptr || machine == nullptr || !HasActor() || !TestSubLevel())
    {
        // A target that died is seen no more.
        m_TargetVisible = false;
        return;
    }
    // Distance and heading are measured from the machine, not from the boss's actor.
    const Vec3d eye = machine->GetPosition();
    const Vec3d point = target->GetPosition();
    m_TargetDistance = Distance(eye, point);
    m_TargetHeading = HeadingFromTo(eye, point);
    const float facing = GetActor().GetAngles().y - c_HalfPi;
    // Within the sense range the target counts regardless of direction. Beyond it, the target must
    // be within the visual range and inside half the view angle on either side of the facing; e.g.
    // a view angle of 1.2 allows ±0.6.
    if (m_TargetDistance > GetSenseRange() &&
        (m_TargetDistance > GetVisualRange() ||
         !(std::fabs(NormalizeAngle(m_TargetHeading - facing)) < GetViewAngle() * 0.5f)))
    {
        m_TargetVisible = false;
        return;
    }
    CKovoCollision query(GetSubLevel());
    query.m_TestActors = true;
    query.m_TestModels = true;
    query.m_Contents1 = true;
    query.m_Contents2 = true;
    query.m_Contents64 = false;
    query.m_Contents4 = false;
    query.m_TestPlayer = false;
    query.m_UserFlagMask = 8;
    // The eye lies inside the machine and the boss: neither hides the hero.
    for (CKovoGO* part : {static_cast<CKovoGO*>(machine->GetTop()), static_cast<CKovoGO*>(machine->GetBottom()),
                          static_cast<CKovoGO*>(machine->GetPipe()), static_cast<CKovoGO*>(&GetActor())})
        if (part != nullptr)
            query.AddIgnoredActor(part);
    if (RenderAIInfo())
        if (geWorld* world = GetSubLevel()->FindEngineWorld())
            AddLinePolysRGB(world, eye, point, 0, 255, 255, 0, 255, 255);
    // The target is seen when the ray hits nothing, or when the first thing it hits is the target
    // itself.
    m_TargetVisible = !query.Check(eye, point) || query.GetHitActor() == target;
    if (m_TargetVisible)
        m_LastSeenTime = a_Now;
}

// ----- Sub-levels, commands, death

void CMkDungeonMax::InitSettings(CNaloRCPointer<CKovoSubLevel> a_New)
{
    CMkStandingShooter::InitSettings(a_New);
    NALO_ASSERT(m_Machine != 0);
    // The machine joins the new sub-level only if it is not already in one, and from then on the
    // sub-level owns it.
    if (m_Machine != nullptr && !m_Machine->TestSubLevel())
        a_New->AddGameObject(m_Machine);
    if (IsActive())
        SetSpecialMusic(true);
}

void CMkDungeonMax::LeaveSubLevel(CNaloRCPointer<CKovoSubLevel> a_Old)
{
    CMkStandingShooter::LeaveSubLevel(a_Old);
    SetSpecialMusic(false);
}

void CMkDungeonMax::CreateMainState()
{
    SetMainState(std::make_unique<CMkDungeonMainState>(*this));
}

bool CMkDungeonMax::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    // Matching ignores case. Any command other than enable or disable goes to the base class.
    const bool enable = NaloSameNoCase(a_Command, "enable");
    if (!enable && !NaloSameNoCase(a_Command, "disable"))
        return CMkStandingShooter::DoOnCommand(a_Command, a_Sender, a_Arguments);
    // The machine, the music, the boss and its actor all switch together, and the command always
    // counts as handled.
    if (m_Machine != nullptr)
        m_Machine->SetActive(enable);
    SetSpecialMusic(enable);
    SetActive(enable);
    if (HasActor())
        GetActor().SetActive(enable);
    return true;
}

void CMkDungeonMax::DoOnRemoveChild(CKovoGO* a_Child)
{
    // Removing the boss's actor ends the special music; other children do not.
    if (IsActor(a_Child))
        SetSpecialMusic(false);
    CMkStandingShooter::DoOnRemoveChild(a_Child);
}

void CMkDungeonMax::Die()
{
    CMkStandingShooter::Die();
    // The base death runs first; the music is switched off after it.
    SetSpecialMusic(false);
}
