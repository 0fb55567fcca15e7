// The player's sounds and view wobble: jump and landing (with the landing
// damage), footsteps and breath on their loops, the looping sound, and the
// wobble and decaying shake added to the view angles.
#include "KovoPlayer.h"

#include "KovoPlayerSoundFiles.h"

#include "KovoApplicationLink.h"

#include "NaloAssert.h"
#include "NaloSetting.h"

#include <cmath>

namespace
{
// One turn in radians; GetViewWobble turns its phase, kept in [0, 1), into an angle with it.
constexpr float c_TwoPi = 6.28318530717959f;

// Each call builds a setting from the game's ini file; every caller keeps the result in a
// function-local static, so each key is read on the first call only and later changes to the file
// are not seen.
float ReadFloat(const char* a_Key, const char* a_Section, float a_Default)
{
    CNaloSetting setting(a_Key, a_Section, a_Default, GetGameIniFileName());
    return setting.GetFloat();
}

// The part above the floor, in [0, 1) for negative values too: 2.3 gives 0.3 and -0.25 gives 0.75.
float Fraction(float a_Value)
{
    return a_Value - std::floor(a_Value);
}

// Whether a loop position passed a quarter of a cycle since a_Previous.
bool NewQuarter(float a_Previous, float a_Position)
{
    // Compares quarter indices: a previous position of 0.2 (index 0) and a new one of 0.3 (index
    // 1) count as a new quarter. A jump over several quarters still counts as one. Callers pass a
    // previous value already reduced to [0, 1), so a position past 1 gives index 4 or more and
    // always counts.
    return static_cast<int>(4.0f * a_Previous) < static_cast<int>(4.0f * a_Position);
}

float Length(const Vec3d& a_V)
{
    return std::sqrt(a_V.x * a_V.x + a_V.y * a_V.y + a_V.z * a_V.z);
}
} // namespace

// The land and jump sounds play only on a change of move state, while the loop-sound check runs on
// every call. The contents before the move are not read.
void CKovoPlayer::UpdateMoveSounds(PlayerMoveState a_Before, PlayerMoveState a_Now, uint32_t /*a_ContentsBefore*/,
                                   uint32_t a_ContentsNow)
{
    const KovoPlayerGround ground = KovoPlayerGroundOf(a_ContentsNow);
    if (a_Before != a_Now)
    {
        switch (a_Now)
        {
        case PMS_WALKING:
        {
            static const float s_MinImpact = ReadFloat("MinNoDamageImpactSpeedFactor", "Player", 0.05f);
            static const float s_MaxImpact = ReadFloat("MaxNoDamageImpactSpeedFactor", "Player", 2.0f);
            static const float s_DamageAtDouble = ReadFloat("DamageAtDoubleImpact", "Player", 100.0f);
            // The thresholds scale with the jump speed. With the defaults 0.05 and 2.0 and a jump
            // speed of 10, a landing below 0.5 is silent and one above 20 hurts.
            const float minimum = s_MinImpact * m_JumpSpeed;
            const float maximum = s_MaxImpact * m_JumpSpeed;
            // A fall has a negative vertical velocity, so the negation gives a positive impact.
            // The vertical velocity is zeroed on every landing, whether or not it makes a sound.
            const float impact = -(m_LandingFactor * m_Velocity.y);
            m_Velocity.y = 0.0f;
            // Requiring maximum > 0 keeps the division below from using a zero or negative jump
            // speed.
            if (impact >= minimum && maximum > 0.0f)
            {
                // Worked case: an impact of 30 against a maximum of 20 gives 1.5. The 0.5 above
                // full volume times DamageAtDouble (100 by default) deals 50 damage, and the sound
                // plays at volume 1.0. An impact of twice the maximum deals exactly that setting.
                float volume = impact / maximum;
                if (volume > 1.0f)
                {
                    OnDamage((volume - 1.0f) * s_DamageAtDouble, this, nullptr);
                    volume = 1.0f;
                }
                PlaySound(GetPlayerLandSound(ground), false, volume);
            }
            break;
        }
        case PMS_JUMPING:
            // Entering the jumping state without the jump input held makes no sound.
            if (GetPlayerInput()->IsJumpPressed())
                PlaySound(GetPlayerJumpSound(ground), false, 1.0f);
            break;
        // Stepping up and debug movement make no sound; any state not listed is reported as an
        // error.
        case PMS_STEPPING_UP:
        case PMS_DEBUG:
            break;
        default:
            CKovoApplicationLink::Get().ReportError("player is in unknown move state");
            break;
        }
    }
    // The loop sound is compared by address, so it restarts only when GetPlayerLoopSound returns a
    // different object. The old loop is stopped first so that it does not keep playing alongside
    // the new one.
    const CKovoSoundFileName& loop = GetPlayerLoopSound();
    if (m_LoopSoundName != &loop)
    {
        if (m_LoopSound.IsNotNull())
            m_LoopSound->Stop();
        m_LoopSoundName = &loop;
        m_LoopSound = PlaySound(loop, true, 1.0f);
    }
}

void CKovoPlayer::UpdateStepSounds(int32_t a_Step, int32_t /*a_Now*/)
{
    static const float s_RunLoopSpeed = ReadFloat("RunLoopSpeed", "Wobble", 0.5f);
    // The reference is the mean of the walk-forward and run-other speeds. Speed counts as zero
    // unless the player is walking, so the step loop stands still in any other state.
    const float reference = (m_WalkForwardSpeed + m_RunOtherSpeed) * 0.5f;
    const float speed = m_PlayerMoveState == PMS_WALKING ? Length(m_CurrentSpeed) : 0.0f;
    // At the reference speed the rate equals RunLoopSpeed: 0.5 cycles per second by default, with
    // a_Step in milliseconds, which is one step every 0.5 s at four steps per cycle. At four times
    // the reference the rate only doubles, because of the square root.
    const float rate = std::sqrt(speed / reference) * s_RunLoopSpeed;
    // Keeping only the fraction holds the stored position in [0, 1) between frames. The unwrapped
    // sum below still lets NewQuarter see a crossing of 1.
    m_StepLoopPrev = Fraction(m_StepLoopPos);
    NALO_ASSERT_TEXT(a_Step != KOVOTIME_NONE, "a_Time != KOVOTIME_NONE", std::string());
    // For example, a rate of 0.5 and a 40 ms step move the position on by 0.02.
    m_StepLoopPos = static_cast<float>(a_Step) * rate * 0.001f + m_StepLoopPrev;
    if (!NewQuarter(m_StepLoopPrev, m_StepLoopPos))
        return;
    // The toggle alternates feet on each quarter crossed, and running is chosen when the speed is
    // above the reference.
    m_FootToggle = !m_FootToggle;
    const bool running = speed > reference;
    PlaySound(GetPlayerStepSound(KovoPlayerGroundOf(m_Contents), running, m_FootToggle), false, 1.0f);
}

// Uses the same loop scheme as the steps but at a fixed rate: 0.2 cycles per second by default
// gives a breath every 1.25 s, alternating between the two breath sounds.
void CKovoPlayer::UpdateBreathSounds(int32_t a_Step, int32_t /*a_Now*/)
{
    static const float s_BreathMinVolume = ReadFloat("BreathMinVolume", "Wobble", 0.7f);
    static const float s_BreathLoopSpeed = ReadFloat("BreathLoopSpeed", "Wobble", 0.2f);
    m_BreathLoopPrev = Fraction(m_BreathLoopPos);
    NALO_ASSERT_TEXT(a_Step != KOVOTIME_NONE, "a_Time != KOVOTIME_NONE", std::string());
    m_BreathLoopPos = static_cast<float>(a_Step) * s_BreathLoopSpeed * 0.001f + m_BreathLoopPrev;
    if (!NewQuarter(m_BreathLoopPrev, m_BreathLoopPos))
        return;
    m_BreathToggle = !m_BreathToggle;
    const float speed = Length(m_CurrentSpeed);
    // The volume rises linearly from BreathMinVolume. With the default of 0.7, half the
    // run-forward speed gives 0.85, and any speed at or above the run-forward speed gives 1.
    const float volume = speed <= m_RunForwardSpeed
                             ? s_BreathMinVolume + speed / m_RunForwardSpeed * (1.0f - s_BreathMinVolume)
                             : 1.0f;
    PlaySound(GetPlayerBreathSound(m_BreathToggle), false, volume);
}

// The phase advances by how far the step loop (when walking) or the breath loop moved in the last
// UpdateStepSounds or UpdateBreathSounds call, so the wobble keeps pace with the footsteps or
// breaths.
Vec3d CKovoPlayer::GetViewWobble(int32_t a_Step, int32_t /*a_Now*/)
{
    static const float s_TimeOffset = ReadFloat("TimeOffset", "Wobble", 0.3f);
    static const float s_RunSizeX = ReadFloat("RunSizeX", "Wobble", 0.00004f);
    static const float s_RunSizeY = ReadFloat("RunSizeY", "Wobble", 0.00002f);
    static const float s_BreathSizeX = ReadFloat("BreathSizeX", "Wobble", 0.003f);
    static const float s_BreathSizeY = ReadFloat("BreathSizeY", "Wobble", 0.0f);
    Vec3d wobble{0.0f, 0.0f, 0.0f};
    const float speed = Length(m_CurrentSpeed);
    // Standing still gives no wobble and leaves the phase as it is, but the shake below still
    // decays.
    if (speed != 0.0f)
    {
        // When moving but not walking, the fixed breath sizes apply whatever the speed; when
        // walking, the size grows with speed.
        float x = s_BreathSizeX;
        float y = s_BreathSizeY;
        if (m_PlayerMoveState == PMS_WALKING)
        {
            m_WobblePhase += m_StepLoopPos - m_StepLoopPrev;
            x = speed * s_RunSizeX;
            y = speed * s_RunSizeY;
        }
        else
            m_WobblePhase += m_BreathLoopPos - m_BreathLoopPrev;
        m_WobblePhase = Fraction(m_WobblePhase);
        const float v = m_WobblePhase * c_TwoPi;
        // Horizontal sway runs at twice the phase frequency, and vertical sway at the phase
        // shifted by TimeOffset radians. With BreathSizeY at its default of 0, there is no
        // vertical sway unless walking.
        wobble = Vec3d{x * std::sin(2.0f * v), -y * std::sin(v + s_TimeOffset), 0.0f};
    }
    // Halves the shake once per m_ViewShakeHalfLife of step: a half-life of 200 and a step of 100
    // give 0.5^0.5 ≈ 0.707.
    const float decay = std::pow(0.5f, static_cast<float>(a_Step) / static_cast<float>(m_ViewShakeHalfLife));
    m_ViewShake = Vec3d{m_ViewShake.x * decay, m_ViewShake.y * decay, m_ViewShake.z * decay};
    return Vec3d{wobble.x + m_ViewShake.x, wobble.y + m_ViewShake.y, wobble.z + m_ViewShake.z};
}
