// The enemy base: frame, vision, turning, damage and death, music, motions
// and sounds.
#include "MKEnemy.h"

#include "IMkEnemyBody.h"
#include "MKTargetList.h"
#include "MkEnemyState.h"

#include "MkPlayerProperties.h"
#include "MkSmokeEffect.h"

#include "KovoActor.h"
#include "KovoClock.h"
#include "KovoCollision.h"
#include "KovoEffectMusic.h"
#include "KovoEngine.h"
#include "KovoPlayer.h"
#include "KovoSoundFileName.h"
#include "KovoSoundSystem.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloGeometry.h"

#include "Actor/Actor.h"
#include "Actor/ActorDef.h"
#include "Runtime/PlatformRandom.h"

#include <cmath>

namespace
{
// π/2 as a float, taken off the yaw in GetFacing.
constexpr float c_HalfPi = 1.5707964f;
// The eye sits at 80% of the body's box height: a box 100 tall puts the eye 80 above the position.
constexpr float c_EyeHeightFactor = 0.8f;

// Indexed by the Motion enum, so the order must stay EM_START … EM_SHOOT.
const char* const c_MotionNames[CMkEnemy::NR_MOTION] = {"start", "idle", "walkfw", "walkbw", "hit", "death", "shoot1"};

float Distance(const Vec3d& a_From, const Vec3d& a_To)
{
    Vec3d difference;
    Vec3d_Subtract(&a_To, &a_From, &difference);
    return Vec3d_Length(&difference);
}

// Returns null when no engine exists, or when its sound system is not a CKovoSoundSystem;
// PlaySoundFile then plays nothing.
CKovoSoundSystem* SoundSystem()
{
    if (!CKovoEngine::Exists())
        return nullptr;
    return dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
}
} // namespace

// These are shared by every enemy. They count running fights and hold the special-music flag for
// the music object.
int CMkEnemy::s_AttackCounter = 0;
bool CMkEnemy::s_SpecialMusic = false;

// m_Info is declared before m_Health, so the health can be read from the settings in this
// initialiser list.
CMkEnemy::CMkEnemy(const std::string& a_ObjectName, const std::string& a_ActorFileName, const std::string& a_KindName)
    : CKovoGO(a_ObjectName + "Actor"), m_Info(a_KindName), m_Health(m_Info.GetHealth()),
      m_ActorFileName(a_ActorFileName)
{
    // AddChild links the smoke as a child and stores it in m_Effect, which the assert then checks.
    auto* smoke = new CMkSmokeEffect(a_ObjectName + "SmokeEffect");
    AddChild(smoke, &m_Effect);
    NALO_ASSERT(m_Effect);
}

CMkEnemy::~CMkEnemy()
{
    // Normally gone already: the enemy left its sub-level first.
    m_MainState.reset();
    m_Sound.Release();
    if (m_Body != nullptr)
    {
        // The owner link is cut first, so that a body living on in a sub-level no longer reaches
        // this enemy.
        if (auto* body = dynamic_cast<IMkEnemyBody*>(m_Body))
            body->ClearOwner();
        // A body or smoke that never joined a sub-level has no owner but the enemy.
        if (!m_Body->TestSubLevel())
            delete m_Body;
    }
    // Smoke already in a sub-level is left to it; only smoke that never joined one is deleted
    // here.
    if (m_Effect != nullptr && !m_Effect->TestSubLevel())
        delete m_Effect;
}

const char* CMkEnemy::GetMotionName(int a_Type)
{
    // Types outside 0..NR_MOTION-1 give an empty name.
    return a_Type >= 0 && a_Type < NR_MOTION ? c_MotionNames[a_Type] : "";
}

CMkEnemy* CMkEnemy::FromTarget(CKovoGO* a_Object)
{
    // A body is checked first and answers with its owner, which is null once ClearOwner has run.
    if (auto* body = dynamic_cast<IMkEnemyBody*>(a_Object))
        return body->GetOwner();
    return dynamic_cast<CMkEnemy*>(a_Object);
}

// ----- Body

void CMkEnemy::SetBody(CKovoActor* a_Body)
{
    NALO_ASSERT(a_Body != 0);
    NALO_ASSERT(m_Body == 0);
    // AddChild stores the body in m_Body; the asserts allow exactly one non-null body.
    AddChild(a_Body, &m_Body);
}

CKovoActor& CMkEnemy::GetActor()
{
    NALO_ASSERT(HasActor());
    // The cast holds because m_Body is set only through SetBody, which takes a CKovoActor.
    return *static_cast<CKovoActor*>(m_Body);
}

CKovoActor* CMkEnemy::GetBody() const
{
    return static_cast<CKovoActor*>(m_Body);
}

bool CMkEnemy::IsActor(const CKovoGO* a_Object) const
{
    return a_Object != nullptr && a_Object == m_Body;
}

bool CMkEnemy::HasActor() const
{
    return m_Body != nullptr;
}

Vec3d CMkEnemy::GetPosition()
{
    // Without a body the position is the origin, and SetPosition reports false.
    return HasActor() ? GetActor().GetPosition() : Vec3d{0.0f, 0.0f, 0.0f};
}

bool CMkEnemy::SetPosition(const Vec3d& a_Position)
{
    return HasActor() && GetActor().SetPosition(a_Position);
}

Vec3d CMkEnemy::GetEyePosition()
{
    Vec3d eye = GetPosition();
    // m_EyeHeight is 0 until the enemy enters a sub-level with a body.
    eye.y += m_EyeHeight;
    return eye;
}

CKovoActorMotion& CMkEnemy::GetActorMotion()
{
    return GetActor().GetMotionPlayer();
}

CKovoActorSettings& CMkEnemy::GetActorSettings()
{
    CKovoActorSettings* settings = GetActor().GetSettings();
    NALO_ASSERT(settings != 0);
    return *settings;
}

CMkSmokeEffect* CMkEnemy::GetSmokeEffect() const
{
    return static_cast<CMkSmokeEffect*>(m_Effect);
}

bool CMkEnemy::ActorHasMotion(const char* a_Name)
{
    if (!HasActor())
        return false;
    const CNaloRCPointer<CKovoActorDef> definition = GetActor().GetActorDef();
    // An actor without a definition has no motions.
    if (definition.IsNull() || definition->GetDefinition() == nullptr)
        return false;
    return geActorDef_GetMotionByName(definition->GetDefinition(), a_Name) != nullptr;
}

// ----- Main state

void CMkEnemy::SetMainState(std::unique_ptr<CMkEnemyMainState> a_State)
{
    // Assigning destroys the previous state before the new one is kept.
    m_MainState = std::move(a_State);
}

CMkEnemyMainState& CMkEnemy::GetMainState() const
{
    NALO_ASSERT(m_MainState != 0);
    return *m_MainState;
}

// ----- Target

CKovoGO* CMkEnemy::GetTargetObject() const
{
    if (m_Target.IsNull())
        return nullptr;
    auto* object = dynamic_cast<CKovoGO*>(m_Target->GetObject());
    // A target that died or is on its way out counts as none.
    if (object == nullptr || object->IsDestroyed())
        return nullptr;
    return object;
}

void CMkEnemy::SetTarget(CNaloRCPointer<CKovoObjectReference> a_Target, bool a_CountsForPlayer)
{
    m_Target = a_Target;
    m_TargetCountsForPlayer = a_CountsForPlayer;
}

bool CMkEnemy::IsTargetDetected(int32_t a_Now) const
{
    if (m_TargetVisible)
        return true;
    // -1 means never seen. The 64-bit difference cannot overflow. Example: seen at 1000 with a
    // memory of 3000, the target stays detected up to time 3999.
    return m_LastSeenTime != -1 &&
           static_cast<int64_t>(a_Now) - m_LastSeenTime < static_cast<int64_t>(m_Info.GetTimeToRememberVisual());
}

bool CMkEnemy::IsTargetInAttackRange(int32_t a_Now) const
{
    return IsTargetDetected(a_Now) && m_TargetDistance <= m_Info.GetAttackRange();
}

float CMkEnemy::GetFacing()
{
    // The figure faces +z once its initial rotation is applied; only the
    // turns about y since then are its heading.
    CKovoActor& actor = GetActor();
    // Example: an initial yaw of 0.3 and a current yaw of 1.0 give 1.0 − 0.3 − π/2 ≈ −0.87.
    return actor.GetAngles().y - actor.GetInitialAngles().y - c_HalfPi;
}

Vec3d CMkEnemy::GetTargetPoint(CKovoGO& a_Target)
{
    if (auto* actor = dynamic_cast<CKovoActor*>(&a_Target))
        return actor->GetBoundingBoxCenter();
    return a_Target.GetPosition();
}

// ----- Frame

void CMkEnemy::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    // False while inactive, and recomputed on every 14th active frame only.
    if (!IsInCameraRange())
    {
        // Leaving camera range drops an attack or hit state to the default, so nothing stays
        // frozen mid-attack while unseen.
        if (m_MainState != nullptr)
        {
            const int id = m_MainState->GetSubStateId();
            if (id == CMkEnemyMainState::MS_ATTACK || id == CMkEnemyMainState::MS_HIT)
                m_MainState->EnterDefault();
        }
        return;
    }
    // A frozen enemy skips its base frame, main state, vision and turning.
    if (m_Frozen)
        return;
    CKovoGO::DoOnFrameCall(a_Now, a_Step);
    if (m_MainState != nullptr)
        m_MainState->OnFrameCall(a_Step, a_Now);
    // A full vision test runs at most every 500. Example: after a test at 1000, the frames up to
    // 1499 only refresh the last-seen time of a visible target, and the next test runs at 1500.
    if (m_LastVisionTime == -1 || static_cast<int64_t>(a_Now) - m_LastVisionTime >= VISION_INTERVAL)
    {
        m_LastVisionTime = a_Now;
        CanSeeTarget(a_Now);
    }
    else if (m_TargetVisible)
        m_LastSeenTime = a_Now;
    UpdateHeading(a_Now, a_Step);
}

void CMkEnemy::DoOnRender()
{
    // Drawing happens only when the enemy is active and was last judged in camera range.
    if (IsActive() && GetInCameraRange())
        CKovoGO::DoOnRender();
}

// ----- Vision

void CMkEnemy::CanSeeTarget(int32_t a_Now)
{
    CKovoGO* target = GetTargetObject();
    // With no target, body or sub-level, the target is not visible, the distance is FLT_MAX and
    // the heading is 0.
    if (target == nullptr || !HasActor() || !TestSubLevel())
    {
        m_TargetHeading = 0.0f;
        m_TargetVisible = false;
        m_TargetDistance = FLT_MAX;
        return;
    }
    Vec3d point = GetTargetPoint(*target);
    const Vec3d position = GetPosition();
    m_TargetDistance = Distance(position, point);
    m_TargetHeading = HeadingFromTo(position, point);
    const float range = GetRangeDistance(position, point);
    // Inside the sense range the target is noticed in any direction. Between the sense and visual
    // ranges it must lie within half the view angle of the facing: a view angle of 1.0 allows 0.5
    // either side.
    bool inView = range <= GetSenseRange();
    if (!inView && range <= GetVisualRange())
        inView = std::fabs(NormalizeAngle(m_TargetHeading - GetFacing())) < 0.5f * GetViewAngle();
    if (!inView)
    {
        m_TargetVisible = false;
        return;
    }
    // Everything the query can test except the sub-level player's own box.
    CKovoCollision query(GetSubLevel());
    query.m_TestActors = true;
    query.m_TestModels = true;
    query.m_Contents1 = true;
    query.m_Contents64 = true;
    query.m_Contents2 = true;
    query.m_Contents4 = true;
    query.m_TestPlayer = false;
    // The enemy's own body is ignored, so the ray does not stop on itself.
    query.AddIgnoredActor(&GetActor());
    const Vec3d eye = GetEyePosition();
    // The target counts as visible when the ray is clear or the first thing it hits is the target
    // itself.
    bool visible = !query.Check(eye, point) || query.GetHitActor() == target;
    if (!visible)
        if (auto* actor = dynamic_cast<CKovoActor*>(target))
        {
            // The foot may hide behind something low: look at the top too.
            const ExtentBox& box = actor->GetExtBox();
            // The aim point is raised by the box height, from the box centre to roughly its top.
            point.y += box.Max.y - box.Min.y;
            visible = !query.Check(eye, point) || query.GetHitActor() == target;
        }
    m_TargetVisible = visible;
    if (visible)
        m_LastSeenTime = a_Now;
}

float CMkEnemy::GetRangeDistance(const Vec3d& a_Position, const Vec3d& a_Point)
{
    return Distance(a_Position, a_Point);
}

// ----- Turning

void CMkEnemy::TurnToHeading(float a_Heading, int32_t a_Step)
{
    // A zero or unset step, or a missing body, turns nothing.
    if (a_Step == 0 || a_Step == KOVOTIME_NONE || !HasActor())
        return;
    const float wanted = a_Heading - GetFacing();
    const float delta = NormalizeAngle(wanted);
    // The turn limit is seconds times rotation per second: a step of 0.05 s at 2 rad/s allows 0.1.
    const float limit = CKovoClock::ToSeconds(a_Step) * m_Info.GetRotationPerSec();
    // When the remaining angle fits inside the limit, the whole turn is made at once; otherwise
    // the body turns by the limit in the shorter direction.
    if (limit > std::fabs(delta))
        GetActor().RotateY(wanted);
    else
        GetActor().RotateY(delta < 0.0f ? -NormalizeAngle(limit) : NormalizeAngle(limit));
}

void CMkEnemy::TurnToTarget(int32_t a_Step)
{
    if (GetTargetObject() == nullptr)
        return;
    TurnToHeading(m_TargetHeading, a_Step);
}

void CMkEnemy::TurnToPosition(const Vec3d& a_Position, int32_t a_Step)
{
    Vec3d difference;
    const Vec3d position = GetPosition();
    Vec3d_Subtract(&a_Position, &position, &difference);
    TurnToHeading(VectorToHeading(difference), a_Step);
}

void CMkEnemy::FaceTarget()
{
    CKovoGO* target = GetTargetObject();
    if (target == nullptr || !HasActor())
        return;
    // Unlike TurnToTarget, this turns at once with no rate limit, aiming from the eye at the
    // target's position.
    GetActor().RotateY(HeadingFromTo(GetEyePosition(), target->GetPosition()) - GetFacing());
}

void CMkEnemy::UpdateHeading(int32_t a_Now, int32_t a_Step)
{
    NALO_ASSERT(HasActor());
    // Dead enemies and targets no longer detected leave the heading alone.
    if (!IsDead() && IsTargetDetected(a_Now))
        TurnToTarget(a_Step);
}

// ----- Damage and death

void CMkEnemy::DoOnDamage(float a_Amount, CKovoGO*, const Vec3d*)
{
    // Any hit, even on a dead enemy, counts as having just seen the attacker.
    m_LastSeenTime = MODULE_Clock.GetTime();
    if (IsDead())
        return;
    // Damage that is no number or heals is a fault of its sender.
    if (!std::isfinite(a_Amount) || a_Amount < 0.0f)
    {
        Error(NaloFormat("damage %f ignored", static_cast<double>(a_Amount)));
        return;
    }
    // The amount is truncated and capped at 2147483647, and the health floors at −2147483647. For
    // example, a hit of 3e9 on 100 health gives −2147483547.
    const int32_t amount = a_Amount >= 2147483647.0f ? 2147483647 : static_cast<int32_t>(a_Amount);
    const int64_t health = static_cast<int64_t>(m_Health) - amount;
    m_Health = health < -2147483647 ? -2147483647 : static_cast<int32_t>(health);
    // Half the hits, drawn at random, enter the hit state; the rest only play the hit sound.
    if (PlatformRand() % 2 == 0 && m_MainState != nullptr)
        m_MainState->EnterHit();
    else
        PlaySound(SE_HIT);
    if (m_Health <= 0)
        Die();
}

void CMkEnemy::Die()
{
    PlaySound(SE_DEATH);
    if (m_MainState != nullptr)
        m_MainState->Kill();
    // A dead enemy is no target any more.
    if (CMkTargetList* targets = CMkTargetList::Instance(); targets != nullptr && m_Body != nullptr)
        targets->RemoveActor(m_Body);
    // A kill and its score count only for enemies flagged for the player, and only while they are
    // in a sub-level.
    if (!m_TargetCountsForPlayer || !TestSubLevel())
        return;
    auto* player = dynamic_cast<CKovoPlayer*>(GetSubLevel()->GetPlayer());
    auto* properties = player != nullptr ? dynamic_cast<CMkPlayerProperties*>(player->GetGameProperties()) : nullptr;
    if (properties == nullptr)
    {
        Error("the kill counts for nobody: the sub-level's player is not the hero");
        return;
    }
    properties->AddKills(1);
    properties->AddScore(m_Info.GetPlayerScore());
}

// ----- Music

void CMkEnemy::ResetMusicState()
{
    s_AttackCounter = 0;
    s_SpecialMusic = false;
}

CKovoGO* CMkEnemy::FindMusicObject()
{
    if (!TestSubLevel())
        return nullptr;
    // The name lookup alone is not enough: the object must also be a CKovoEffectMusic.
    CKovoGO* music = GetSubLevel()->FindGameObjectByNaloName("muziek");
    return dynamic_cast<CKovoEffectMusic*>(music) != nullptr ? music : nullptr;
}

void CMkEnemy::SendMusicCommand(const char* a_Command)
{
    if (CKovoGO* music = FindMusicObject())
        music->OnCommand(a_Command, this, CNSArgList());
}

void CMkEnemy::IncAttackCounter()
{
    // The first fight to begin switches to action music, unless special music is playing.
    if (s_AttackCounter == 0 && !s_SpecialMusic)
        SendMusicCommand("PlayAction");
    ++s_AttackCounter;
}

void CMkEnemy::DecAttackCounter()
{
    // A counter already at zero stays at zero, and the extra call is reported.
    if (s_AttackCounter <= 0)
    {
        // One fight ended twice: the counter stays at none.
        Error("DecAttackCounter without a fight (m_AttackCounter >= 0)");
        s_AttackCounter = 0;
        return;
    }
    --s_AttackCounter;
    // When the last fight ends, the music returns to special or ambient.
    if (s_AttackCounter == 0 && TestSubLevel())
        SendMusicCommand(s_SpecialMusic ? "PlaySpecial" : "PlayAmbient");
}

void CMkEnemy::SetSpecialMusic(bool a_On)
{
    // Turning special music off returns to ambient with no fight running, or to action during one.
    if (s_SpecialMusic && !a_On)
        SendMusicCommand(s_AttackCounter < 1 ? "PlayAmbient" : "PlayAction");
    else if (!s_SpecialMusic && a_On)
        SendMusicCommand("PlaySpecial");
    s_SpecialMusic = a_On;
}

// ----- Motions and sounds

bool CMkEnemy::HasMotion(int)
{
    return false;
}

void CMkEnemy::PlayMotion(int a_Type, bool a_Loop, float a_Speed)
{
    if (a_Speed == RANDOM_SPEED)
        a_Speed = 0.8f + static_cast<float>(PlatformRand() % 10000) * 0.00004f;
    NALO_ASSERT_TEXT((a_Type < NR_MOTION) && (HasMotion(a_Type)), "(a_Type < NR_MOTION) && (HasMotion(a_Type))",
                     std::string());
    if (a_Type == EM_HIT)
        a_Speed *= m_Info.GetHitMotionFactor();
    GetActorMotion().Play(c_MotionNames[a_Type], a_Loop, a_Speed);
}

void CMkEnemy::PlayEventSound(const CKovoSoundFileName (&a_Files)[6], int a_Event)
{
    if (a_Event < SE_CALM || a_Event > SE_DEATH)
        return;
    // Calm picks file 0 or 1 at random. The other events shift by one: noticed 1→2, shot 2→3, hit
    // 3→4, death 4→5.
    const int file = a_Event == SE_CALM ? (PlatformRand() % 2 == 0 ? 0 : 1) : a_Event + 1;
    PlaySoundFile(a_Files[file], false, 1.0f);
}

void CMkEnemy::PlaySoundFile(const CKovoSoundFileName& a_File, bool a_Loop, float a_Volume)
{
    // A running one-shot blocks every new sound, and the same looping sound is not restarted. A
    // different looping sound is stopped.
    if (m_Sound.IsNotNull() && m_Sound->IsPlaying())
    {
        if (!m_SoundLoops)
            return;
        if (m_SoundName == a_File.GetName())
            return;
        m_Sound->Stop();
    }
    m_Sound.Release();
    CKovoSoundSystem* sounds = SoundSystem();
    if (sounds == nullptr)
        return;
    // The sound is placed at the enemy's position at the time of the call.
    m_Sound = sounds->PlayExistingSound3DByName(a_File, GetPosition(), a_Loop, true, 1.0f, 0.0f, 0.0f);
    // Sound off, or the definition not loaded: nothing plays, and that is no fault.
    if (m_Sound.IsNull())
        return;
    m_Sound->SetVolume(a_Volume);
    // The loop flag and the name are recorded only for a sound that actually started.
    m_SoundLoops = a_Loop;
    m_SoundName = a_File.GetName();
}

// ----- Opacity and removal

void CMkEnemy::SetAlpha(float a_Alpha)
{
    if (!HasActor())
        return;
    CKovoActor& actor = GetActor();
    // An unchanged alpha is skipped.
    if (actor.m_Alpha == a_Alpha)
        return;
    actor.m_Alpha = a_Alpha;
    // The engine actor is updated only while the body is in a sub-level with an engine actor;
    // otherwise only the stored alpha changes.
    if (actor.TestSubLevel() && actor.GetEngineActor() != nullptr)
        geActor_SetAlpha(actor.GetEngineActor(), a_Alpha);
}

void CMkEnemy::Remove()
{
    // The enemy and body are deactivated and the body made invisible before both are destroyed.
    SetActive(false);
    if (HasActor())
    {
        GetActor().SetActive(false);
        SetAlpha(0.0f);
        GetActor().Destroy();
    }
    Destroy();
}

// ----- Commands

bool CMkEnemy::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    // Matching is case-insensitive, and the body follows the enemy's active state.
    const bool enable = NaloSameNoCase(a_Command, "enable");
    if (enable || NaloSameNoCase(a_Command, "disable"))
    {
        if (HasActor())
            GetActor().SetActive(enable);
        SetActive(enable);
        return true;
    }
    return CKovoGO::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

// ----- Sub-levels

void CMkEnemy::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // The base runs first; then the old sub-level is left before the new one is set up.
    CKovoGO::DoOnSubLevelChange(a_Old, a_New);
    if (a_Old.IsNotNull())
        LeaveSubLevel(a_Old);
    if (a_New.IsNotNull())
    {
        InitSettings(a_New);
        if (HasActor())
        {
            const ExtentBox& box = GetActor().GetExtBox();
            // The eye height is taken from the body's box each time the enemy enters a sub-level.
            m_EyeHeight = (box.Max.y - box.Min.y) * c_EyeHeightFactor;
        }
    }
}

void CMkEnemy::InitSettings(CNaloRCPointer<CKovoSubLevel> a_New)
{
    // An attack range beyond the visual range is cut back: a visual range of 500 with an attack
    // range of 800 gives an attack range of 500.
    if (GetVisualRange() < m_Info.GetAttackRange())
    {
        Error(NaloFormat("%s: VisualRange < AttackRange (%f < %f)", GetNaloName().c_str(),
                         static_cast<double>(GetVisualRange()), static_cast<double>(m_Info.GetAttackRange())));
        m_Info.SetAttackRange(GetVisualRange());
    }
    // Health refills to full on every entry into a sub-level.
    m_Health = m_Info.GetHealth();
    NALO_ASSERT(m_Effect);
    // The smoke and body join the sub-level only if they are not in one yet.
    if (!m_Effect->TestSubLevel())
        a_New->AddGameObject(m_Effect);
    // The body joins with its enemy.
    if (m_Body != nullptr && !m_Body->TestSubLevel())
        a_New->AddGameObject(m_Body);
    // The main state is made last, after the ranges, health and children are ready.
    CreateMainState();
}

void CMkEnemy::LeaveSubLevel(CNaloRCPointer<CKovoSubLevel>)
{
    // Leaving a sub-level destroys the main state; InitSettings creates a new one on the next
    // entry.
    m_MainState.reset();
}
