// The hero's animation states: each frame a state from the health, the
// input and the height above the floor, the motion of a new state, the
// re-spawn motion after a lost life, the shot's motion and the fall motion.
#include "MKPlayer.h"

#include "CharAnimActor.h"
#include "MkDop.h"
#include "MkHUD.h"
#include "MkPlayerInput.h"
#include "MkPlayerProperties.h"


#include "Kovo3DSpriteX.h"
#include "KovoApplicationLink.h"
#include "KovoLight.h"

#include "NaloAssert.h"

namespace
{
// A rise of the floor's distance beyond this is a fall.
constexpr float c_FallHeight = 80.0f;
// A shot's motion hands the state back at this part of its length.
constexpr float c_ShotMotionEnd = 0.8f;

// These numbers are also what GetAnimState and GetDopAnimState report. They pick rows of
// c_Motions. AS_FALLING has no row, so entering it plays nothing from the table; its motion,
// fall1, comes from the end of UpdateAnimation.
enum AnimState : int32_t
{
    AS_IDLE = 1,
    AS_WALK_FORWARD = 4,
    AS_WALK_BACKWARD = 5,
    AS_JUMP = 6,
    AS_STRAFE_LEFT = 9,
    AS_STRAFE_RIGHT = 10,
    AS_DEATH = 11,
    AS_FALLING = 13,
    AS_HIT = 14,
    AS_SHOOTING = 15
};

// One row per state: the motion name, whether it loops and the play speed handed to PlayMotion.
struct StateMotion
{
    int32_t State;
    const char* Name;
    bool Loop;
    float Speed;
};

// State 2 and AS_HIT share the hit motion. No state appears twice, so PlayStateMotion starts at
// most one motion.
constexpr StateMotion c_Motions[] = {
    {AS_IDLE, "idle", true, 1.0f},          {2, "hit", false, 1.5f},
    {AS_HIT, "hit", false, 1.5f},           {AS_WALK_FORWARD, "walkfw", true, 1.0f},
    {AS_WALK_BACKWARD, "walkbw", true, 2.2f}, {AS_JUMP, "jump1", true, 1.4f},
    {AS_STRAFE_LEFT, "strafel", true, 2.4f}, {AS_STRAFE_RIGHT, "strafer", true, 2.4f},
    {AS_DEATH, "death", false, 1.6f},       {AS_SHOOTING, "shoot1", false, 0.0f}};

} // namespace

// The first call stores the current height, so it reports no fall. Example: a previous height of
// 20 and a height of 110 now differ by 90, which is more than 80, so this returns true and stores
// 110.
bool CMKPlayer::HasStartedFalling()
{
    UpdateHeightAboveFloor();
    const float h = GetHeightAboveFloor();
    if (!m_FloorHeightSet)
    {
        m_FloorHeightSet = true;
        m_PreviousFloorHeight = h;
    }
    // On the floor the stored height is left as it was, so the next airborne test is measured
    // against the last height seen in the air.
    if (h <= 0.0f)
        return false;
    const bool fell = h - m_PreviousFloorHeight > c_FallHeight;
    m_PreviousFloorHeight = h;
    return fell;
}

// Only UpdateAnimation calls this, after its null test of the actor. A state without a row plays
// nothing.
void CMKPlayer::PlayStateMotion(int32_t a_State)
{
    CCharAnimActor* actor = GetCharActor();
    for (const StateMotion& motion : c_Motions)
        if (motion.State == a_State)
            actor->PlayMotion(motion.Name, motion.Loop, motion.Speed);
}

void CMKPlayer::UpdateAnimation(int32_t a_Now)
{
    CCharAnimActor* actor = GetCharActor();
    if (actor == nullptr)
        return;
    CMkPlayerProperties& properties = GetMkProperties();
    CMkPlayerInput& input = GetMkInput();
    CKovoActorMotion& motion = actor->GetMotionPlayer();
    // A copy taken before this frame plays anything, so the respawn step below sees the motion
    // that was running when the frame began.
    const std::string motionAtStart = motion.GetMotionName();

    const float health = properties.GetHealth();
    // On the first frame the health is taken as it is, so no hit is read.
    if (!m_PreviousHealthSet)
    {
        m_PreviousHealthSet = true;
        m_PreviousHealth = health;
    }
    // m_PreviousHealth moves only when a hit is handled, so any drop since the last handled hit
    // counts once.
    const bool hit = health < m_PreviousHealth;
    const bool dead = IsDead();
    int32_t state = m_AnimState;
    bool fell = false;
    bool decided = false;

    // Death, a hit or held controls force the state. In water the hit is only acknowledged, and
    // the input chooses the state below.
    if (dead || hit || !m_InputEnabled || m_CameraHoldsInput)
    {
        if (!IsInWater())
        {
            ResetWeaponGlow();
            if (dead)
                state = AS_DEATH;
            else if (hit)
            {
                // Acknowledging the drop keeps the same loss from counting as a hit again next
                // frame. A hit also cancels the shot under way.
                m_PreviousHealth = health;
                m_ShotUnderWay = false;
                state = AS_HIT;
            }
            else
                state = AS_IDLE;
            decided = true;
        }
        else if (hit)
        {
            m_PreviousHealth = health;
            m_ShotUnderWay = false;
        }
    }

    if (!decided)
    {
        const Vec3d m = input.GetMovement();
        if (input.IsJumping())
            state = AS_JUMP;
        else
        {
            m_JumpMotion = false;
            // A negative z is forward, the value GetMoveDirection writes for forward. Walking is
            // chosen only with no sideways part and only on the floor; in the air the state is
            // kept.
            if (input.IsMoving() && !input.IsSideStep() && m.x == 0.0f)
            {
                if (GetHeightAboveFloor() == 0.0f)
                    state = m.z < 0.0f ? AS_WALK_FORWARD : AS_WALK_BACKWARD;
            }
            else if (input.IsSideStep() || m_HasTarget)
            {
                if (m.x < 0.0f)
                    state = AS_STRAFE_LEFT;
                else if (m.x > 0.0f)
                    state = AS_STRAFE_RIGHT;
            }
        }
        fell = HasStartedFalling();
        // Standing still on the floor returns to idle unless a hit plays; a hit motion that has
        // finished also ends in idle.
        if (!input.IsMoving() && !m_JumpMotion && state != AS_HIT)
        {
            if (GetHeightAboveFloor() == 0.0f)
                state = AS_IDLE;
        }
        else if (state == AS_HIT && motion.IsFinished())
            state = AS_IDLE;

        // The glow starts at radius 85 and scale 0.7, the low ends of SetWeaponGlowCharge.
        if (IsFireHeld() && state != AS_HIT && properties.GetSkills() != 0)
        {
            if (CKovoLight* light = GetWeaponGlowLight())
                if (!CKovoApplicationLink::Get().IsLowEndPC())
                {
                    light->SetRadius(85.0f);
                    light->OnFrameCall(a_Now, 0);
                }
            if (CKovo3DSpriteX* sprite = GetGlowSprite())
            {
                sprite->SetActive(true);
                sprite->SetVisible(true);
                sprite->m_Scale = 0.7f;
            }
            state = AS_SHOOTING;
        }
        if (fell && state != AS_JUMP && !m_JumpMotion)
            state = AS_FALLING;
    }

    m_AnimState = state;
    const int32_t previous = m_LastState;
    m_LastState = state;
    // A motion starts only when the state changes, and not during a shot, a fall or a respawn. The
    // state is still recorded in those cases.
    if (state != previous && !m_ShotUnderWay && !fell && !m_Respawning)
    {
        PlayStateMotion(state);
        if (state == AS_JUMP)
        {
            m_JumpMotion = true;
            if (m_SuperJumping)
            {
                // The super jump replaces jump1 with jump2 and clears the flag set by MoveJumping.
                actor->PlayMotion("jump2", true, 1.3f);
                m_SuperJumping = false;
            }
        }
        else if (state == AS_SHOOTING)
            StartShot(a_Now);
    }

    // On the first respawn frame the re-spawn motion is started. Once it has finished, idle
    // follows and the controls come back.
    if (m_Respawning)
    {
        if (motionAtStart != "re-spawn")
            actor->PlayMotion("re-spawn", false, 1.0f);
        else if (motion.IsFinished())
        {
            actor->PlayMotion("idle", true, 1.7f);
            EnableInput();
            m_AnimState = AS_IDLE;
            m_Respawning = false;
        }
    }

    if (m_ShotUnderWay && m_InputEnabled && !m_CameraHoldsInput)
    {
        // The lock simply follows whether a target is marked.
        m_TargetLocked = m_HasTarget;
        Shoot(a_Now);
        if (motion.GetPart() >= c_ShotMotionEnd)
        {
            ResetWeaponGlow();
            // Clearing m_LastState makes the next frame's state count as new, so its motion plays
            // again.
            m_LastState = 0;
            m_ShotUnderWay = false;
        }
    }
    else if (!IsShotWindowOpen(a_Now) || (m_ShotUnderWay && !m_TargetLocked))
    {
        m_ShotUnderWay = false;
        if (CMkHUD* hud = GetGameHUD())
            hud->SetTargetEnemy(nullptr);
        m_TargetLocked = false;
        StopTrackingTarget();
    }

    if (m_AnimState != AS_JUMP && !m_JumpMotion)
    {
        if (fell)
            actor->PlayMotion("fall1", false, 1.5f);
        if (m_HintMotion == 12)
            actor->PlayMotion("fall1", false, 1.5f);
    }
}
