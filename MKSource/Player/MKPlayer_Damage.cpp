// The hero's damage, death, lives and respawn.
#include "MKPlayer.h"

#include "MkDop.h"
#include "MkPlayerProperties.h"

#include "MkResourceFolders.h"

#include "KovoPlayerGameLink.h"
#include "KovoSoundFileName.h"
#include "KovoClock.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloGeometry.h"

#include "Engine/Quat.h"
#include "Engine/Xform.h"
#include "Runtime/PlatformRandom.h"

#include <cmath>

namespace
{
constexpr float c_Pi = 3.14159265358979f;
constexpr int32_t c_DeathTime = 1000;

// The hero's voices, built at their first use (the voices folder is read then).
const CKovoSoundFileName& HurtSound(float a_Amount)
{
    // Below 10 the light voice plays, from 10 to below 40 the medium one, and from 40 on the heavy
    // one. Example: 25 plays Mkgen2.
    static const CKovoSoundFileName s_Light(GetVoicesFolder(), "Mkgen1.wav");
    static const CKovoSoundFileName s_Medium(GetVoicesFolder(), "Mkgen2.wav");
    static const CKovoSoundFileName s_Heavy(GetVoicesFolder(), "MkGen3.wav");
    if (a_Amount < 10.0f)
        return s_Light;
    return a_Amount < 40.0f ? s_Medium : s_Heavy;
}

const CKovoSoundFileName& DeathSound()
{
    static const CKovoSoundFileName s_Death(GetVoicesFolder(), "MkGen7.wav");
    return s_Death;
}
} // namespace

// The view shake and the hit direction come before the dead and protection tests, so they happen
// even when no health is lost.
void CMKPlayer::DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d*)
{
    // Triggers and scripts hand in their own numbers: a bad one is reported
    // and changes nothing, instead of ending the run.
    if (!std::isfinite(a_Amount) || a_Amount < 0.0f)
    {
        Error(NaloFormat("DoOnDamage: a_Damage >= 0.0f: damage %g ignored", static_cast<double>(a_Amount)));
        return;
    }
    if (a_By != nullptr)
    {
        const Vec3d from = a_By->GetPosition();
        // An attacker at the exact origin counts as one without a position.
        if (from.x != 0.0f || from.y != 0.0f || from.z != 0.0f)
        {
            const Vec3d at = GetPosition();
            // The hit's angle relative to the hero's own heading, for the display's direction
            // marker.
            const float relative = NormalizeAngle(HeadingFromTo(at, from) - GetHeading());
            const Vec3d up{0.0f, 1.0f, 0.0f};
            Vec3d towards;
            Vec3d_Subtract(&from, &at, &towards);
            Vec3d axis;
            // The axis is horizontal and at right angles to the line towards the attacker. An
            // attacker straight above or below gives a zero cross product, and the x axis is used
            // instead.
            Vec3d_CrossProduct(&up, &towards, &axis);
            if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f)
                axis = Vec3d{1.0f, 0.0f, 0.0f};
            else
                Vec3d_Normalize(&axis);
            Quat rotation;
            // The angle is amount × pi / 100, so 50 damage turns the view a quarter turn and 100
            // damage a half turn.
            Quat_SetFromAxisAngle(&rotation, &axis, a_Amount * c_Pi * 0.01f);
            Xform matrix;
            Quat_ToMatrix(&rotation, &matrix);
            Vec3d shake;
            Xform_GetEulerAngles(&matrix, &shake);
            if (!GetGameProperties()->IsGodMode())
                AddViewShake(shake);
            NALO_ASSERT_TEXT(GetHUD() != nullptr, "m_HUD != 0", std::string());
            GetHUD()->ShowDamageDirection(relative);
        }
    }
    if (IsDead() || IsRespawnProtected())
        return;
    // When AddHealth returns false, neither death handling nor a hurt sound follows.
    if (!GetGameProperties()->AddHealth(-a_Amount, false, false))
        return;
    if (IsDead())
    {
        if (CMkDop* camera = GetFollowCamera())
            camera->SetMode(CMkDop::MODE_FOLLOW);
        // The death voice plays once per life. It is re-armed by a hit that does not kill and by
        // Respawn.
        if (!m_DeathSoundPlayed)
        {
            PlaySound(DeathSound(), false, 1.0f);
            m_DeathSoundPlayed = true;
        }
        StartDeathTimers(c_DeathTime);
        return;
    }
    m_DeathSoundPlayed = false;
    const bool playing = m_HurtSound.IsNotNull() && m_HurtSound->IsPlaying();
    // A hurt voice never overlaps a previous one and waits out the pause after it.
    if (playing || m_HurtPause.IsRunning())
        return;
    m_HurtSound = PlaySound(HurtSound(a_Amount), false, 1.0f);
    // PlatformRand() % 10000 lies in 0 to 9999, so the pause runs from 1000 to 1499 ms. Example:
    // 4000 gives (1 + 0.2) × 1000 = 1200 ms.
    const float pause = (1.0f + static_cast<float>(PlatformRand() % 10000) * 0.00005f) * 1000.0f;
    m_HurtPause = CKovoLifeTime(static_cast<int>(pause));
}

void CMKPlayer::LoseLife()
{
    NALO_ASSERT_TEXT(GetGameProperties() != nullptr, "m_GameProperties != 0", std::string());
    auto* properties = dynamic_cast<CMkPlayerProperties*>(GetGameProperties());
    NALO_ASSERT_TEXT(properties != nullptr, "prop != NULL", "Could not find player properties");
    // With negative lives neither a respawn nor a restart follows.
    if (properties->GetLives() < 0)
        return;
    // When AddLives reports true, the hero respawns at the stored point with no velocity.
    // Otherwise the game is asked to restart, if a game link is found.
    if (properties->AddLives(-1))
    {
        m_Velocity = Vec3d{0.0f, 0.0f, 0.0f};
        Respawn(properties->GetRespawnPosition(), properties->GetRespawnAngle());
    }
    else if (CKovoPlayerGameLink* game = CKovoPlayerGameLink::Find())
        game->RequestRestart();
}

void CMKPlayer::Respawn(const Vec3d& a_Position, float a_Heading)
{
    // The respawn motion in UpdateAnimation clears this flag and gives the controls back.
    if (m_Respawning)
        return;
    CKovoPlayer::Respawn(a_Position, a_Heading);
    DisableInput();
    m_Respawning = true;
    // A new life: its first death is heard even when no lighter hit came
    // between.
    m_DeathSoundPlayed = false;
}
