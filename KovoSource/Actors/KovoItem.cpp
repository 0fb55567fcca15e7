// Pick-up items: the state machine of pick-up, absence and grow-in, the
// bounce, the sounds and the move between sub-levels.
#include "KovoItem.h"

#include "KovoItemSettings.h"

#include "KovoClock.h"
#include "KovoEngine.h"
#include "KovoPlayer.h"
#include "KovoSoundFileName.h"
#include "KovoSoundSystem.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloCompare.h"

#include <cmath>

namespace
{
// Circle constants in float; c_InverseTwoPi turns a phase in radians into a fraction of a cycle.
constexpr float c_TwoPi = 6.2831855f;
constexpr float c_SixPi = 18.849556f;
constexpr float c_FourPi = 12.566371f;
constexpr float c_InverseTwoPi = 0.15915494f;
// The grow-in raises the item from the floor during its first second.
constexpr int c_RiseTime = 1000;
// Before its first frame the item is drawn this small: not at all.
constexpr float c_HiddenScale = 0.001f;

// Shared by every item: each new item advances it, which spaces their bounce phases apart.
float g_FloatCounter = 0.0f;

CKovoSoundSystem& SoundSystem()
{
    // The engine's sound system must be a CKovoSoundSystem; anything else fails the assertion.
    auto* system = dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
    NALO_ASSERT_TEXT(system != nullptr, "m_SoundSystem", std::string());
    return *system;
}
} // namespace

// The respawn delay and the float switch are copied from the settings when the item is made, so a
// later Reload does not change existing items.
CKovoItem::CKovoItem(const std::string& a_Name, const std::string& a_DefinitionName, bool a_Respawns)
    : CKovoActor(a_Name, a_DefinitionName),
      m_Respawns(a_Respawns),
      m_RespawnDelay(CKovoItemSettings::Get().m_RespawnTime),
      m_Floats(CKovoItemSettings::Get().m_Float),
      m_FloatMotion(this)
{
    // Nothing may collide with an item but the player's touch.
    bool* flags[] = {&m_BlocksPlayer, &m_BlocksAIPath, &m_UserFlag4, &m_UserFlag8, &m_BlocksLOS};
    for (bool* flag : flags)
    {
        *flag = false;
        UpdateActorUserFlags();
    }
    m_OtherUserFlags = c_TouchedByPlayer;
    UpdateActorUserFlags();
    if (m_Floats)
    {
        // Without a "bounce" motion the item does not float, and AdvanceMotion leaves its pose
        // alone.
        m_FloatMotion.Play("bounce", false, 1.0f);
        if (!m_FloatMotion.IsInitialized())
        {
            Warning("Float motion missing");
            m_Floats = false;
        }
    }
    ResetFloatPhase();
    // The scale taken here is what Initialise and the end of the grow-in restore.
    m_BaseScale = GetScale();
}

CKovoItem::~CKovoItem()
{
    StopLoopSound();
}

void CKovoItem::ResetFloatPhase()
{
    // The counter runs 1, 2, 3, 0, 1…, so the phases run π/2, π, 3π/2, 0. After ResetFloatCounter,
    // the first item starts a quarter cycle in.
    g_FloatCounter = std::fmod(g_FloatCounter + 1.0f, 4.0f);
    m_FloatPhase = g_FloatCounter / 4.0f * c_TwoPi;
}

void CKovoItem::ResetFloatCounter()
{
    g_FloatCounter = 0.0f;
}

bool CKovoItem::OnPickedUp(bool)
{
    return true;
}

const CKovoSoundFileName* CKovoItem::GetPickUpSound()
{
    return nullptr;
}

const CKovoSoundFileName* CKovoItem::GetLoopSound()
{
    return nullptr;
}

bool CKovoItem::CanBePickedUp()
{
    return true;
}

bool CKovoItem::TryPickUp()
{
    // Only present or appearing items can be taken. A non-respawning item stays Appearing, because
    // Appear returns at once for it, so this test keeps it takeable.
    if ((m_State != Present && m_State != Appearing) || !CanBePickedUp())
        return false;
    // An item taken for good stays present without its actor: nothing may
    // take it again.
    if (!m_AddedToWorld)
        return false;
    // FoundSecret is asked first so that the override learns whether this pick-up found a secret.
    // A refusal leaves the state unchanged and fires nothing.
    const bool found = FoundSecret();
    const bool taken = OnPickedUp(found);
    if (taken)
    {
        FireScriptEventNoArgs("PickupCommand");
        // The rest of the pick-up (sound, loop stop, leaving the world) happens on the next frame
        // call.
        m_State = PickedUp;
    }
    return taken;
}

void CKovoItem::DoOnCollide(CKovoGO* a_GO)
{
    CNaloRCPointer<CKovoSubLevel> subLevel = GetSubLevel();
    CKovoGO* player = subLevel->GetPlayer();
    // Only the sub-level's player picks items up; a null collider is ignored.
    if (a_GO == nullptr || a_GO != player)
        return;
    // The framework player's HUD hears of it (asserting "m_HUD != 0").
    if (TryPickUp())
        if (auto* framework = dynamic_cast<CKovoPlayer*>(player))
            framework->GetHUD()->OnItemPickedUp();
}

bool CKovoItem::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    if (NaloSameNoCase(a_Command, "Destroy"))
    {
        Destroy();
        return true;
    }
    return CKovoActor::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

void CKovoItem::StopLoopSound()
{
    if (m_LoopSound.IsNotNull())
        m_LoopSound->Stop();
    // The handle is released whether or not a sound was playing, so the item holds no sound
    // afterwards.
    m_LoopSound.Release();
}

Vec3d CKovoItem::Raised(float a_Fraction) const
{
    // A fraction of 1 puts the item ItemYOffset above its base point, and 0 puts it on the base
    // point. With an offset of 18, a fraction of 0.5 raises it by 9.
    return {m_BasePosition.x, m_BasePosition.y + CKovoItemSettings::Get().m_ItemYOffset * a_Fraction,
            m_BasePosition.z};
}

void CKovoItem::Initialise()
{
    m_Initialised = true;
    // The loop sound starts at the item's position before the item is raised. Without a loop
    // sound, any old handle is dropped.
    if (const CKovoSoundFileName* loop = GetLoopSound())
        m_LoopSound = SoundSystem().PlayExistingSound3DByName(*loop, GetPosition(), true, true, 1.0f, 0.0f, 0.0f);
    else
        m_LoopSound.Release();
    // The current position becomes the base point, then the item is lifted by the full offset and
    // restored to its base scale.
    m_BasePosition = GetPosition();
    SetPosition(Raised(1.0f));
    SetScale(m_BaseScale.x, m_BaseScale.y, m_BaseScale.z);
}

void CKovoItem::Appear(int32_t a_Step)
{
    if (!m_Respawns)
        return;
    // first is true only on the first step of a grow-in, since DoOnFrameCall sets m_AppearTime to
    // 0 when entering Appearing.
    const bool first = m_AppearTime == 0;
    m_AppearTime += a_Step;
    // The grow-in lasts as long as the respawn delay. When it is over, the item snaps to full size
    // and full height.
    if (m_AppearTime > m_RespawnDelay)
    {
        m_State = Present;
        SetScale(m_BaseScale.x, m_BaseScale.y, m_BaseScale.z);
        SetPosition(Raised(1.0f));
    }
    else
    {
        // t is the number of seconds into the grow-in. The scale starts at 0, swings around 1 and
        // settles as e fades. At t = 0.5, e ≈ 0.687, xy = 1 - cos(1.5π)·e = 1 and z = 1 - cos(π)·e
        // ≈ 1.687. The height rises linearly over the first second and then stays full.
        const float t = static_cast<float>(m_AppearTime) * 0.001f;
        const float e = std::exp(-1.5f * t * t);
        const float xy = 1.0f - std::cos(c_SixPi * t * t) * e;
        const float z = 1.0f - std::cos(c_FourPi * t * t) * e;
        SetScale(m_BaseScale.x * xy, m_BaseScale.y * xy, m_BaseScale.z * z);
        SetPosition(Raised(m_AppearTime <= c_RiseTime ? t : 1.0f));
    }
    // The item enters the world on the first grow-in step, so it can be touched while still
    // growing.
    if (first && !m_AddedToWorld)
        AddToWorld(GetSubLevel());
    UpdateBoxes();
}

void CKovoItem::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    if (!m_Initialised)
        Initialise();
    switch (m_State)
    {
    case PickedUp:
        // The effects of a pick-up come one frame after TryPickUp: the sound plays, the loop
        // stops, the time is noted and the item leaves the world.
        if (const CKovoSoundFileName* sound = GetPickUpSound())
            SoundSystem().PlaySoundFile(*sound, false, 1.0f, 0.0f, 0.0f);
        StopLoopSound();
        m_PickedUpTime = a_Now;
        m_State = Gone;
        if (m_AddedToWorld)
            RemoveFromWorld(GetSubLevel());
        break;
    case Present:
        break;
    case Gone:
        // A non-respawning item goes back to Present but stays out of the world, so TryPickUp
        // refuses it. A respawning item starts its grow-in once the delay has passed, as measured
        // by the clock's TimeDiff.
        if (!m_Respawns)
            m_State = Present;
        else if (CKovoClock::TimeDiff(a_Now, m_PickedUpTime) > m_RespawnDelay)
        {
            m_State = Appearing;
            m_AppearTime = 0;
        }
        break;
    case Appearing:
        Appear(a_Step);
        break;
    default:
        NALO_ASSERT_TEXT(false, "false", "Unknown FSM state");
        break;
    }
    CKovoActor::DoOnFrameCall(a_Now, a_Step);
}

void CKovoItem::DoOnRender()
{
    if (!m_Initialised)
        SetScale(c_HiddenScale, c_HiddenScale, c_HiddenScale);
    CKovoActor::DoOnRender();
}

void CKovoItem::AdvanceMotion(int, int a_Elapsed)
{
    if (!m_Floats)
        return;
    // With the default FloatSpeed of 1, the phase gains 2π per second, one full cycle. SetToPart
    // receives the phase as a fraction 0..1 of the cycle.
    m_FloatPhase += CKovoClock::ToSeconds(a_Elapsed) * CKovoItemSettings::Get().m_FloatPhaseSpeed;
    if (m_FloatPhase >= c_TwoPi)
        m_FloatPhase -= c_TwoPi;
    // A step of more than a cycle leaves more than one cycle over.
    if (m_FloatPhase >= c_TwoPi)
        m_FloatPhase = std::fmod(m_FloatPhase, c_TwoPi);
    m_FloatMotion.SetToPart(m_FloatPhase * c_InverseTwoPi);
    m_FloatMotion.ApplyPose(a_Elapsed);
}

void CKovoItem::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    CKovoActor::DoOnSubLevelChange(a_Old, a_New);
    // Leaving or entering a sub-level restarts the item: the loop sound stops, and the next frame
    // call initialises it again.
    if (a_Old.IsNotNull())
    {
        StopLoopSound();
        m_Initialised = false;
    }
    if (a_New.IsNotNull())
    {
        StopLoopSound();
        m_Initialised = false;
        // The item is moved to the floor point that FindFloor gives for its position, and
        // Initialise then takes that point as its base.
        SetPosition(FindFloor(GetPosition(), 0xFFFFFFFFu));
    }
}
