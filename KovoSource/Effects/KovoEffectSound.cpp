/*
 * Runs a level sound from an "EffectSound" record. The factory checks the record, fixes bad values
 * in place and preloads the sound definition. Each frame, while sound is available, the object
 * starts the sound when nothing is playing and no repeat pause is running, then moves the volume
 * one step of any fade in or out. The first-frame flag, repeat timer, fade state and volume are
 * shared between the frame hook, Play and the commands, and StartFromBeginning resets them. Script
 * commands change frequency or volume of the playing instance, or switch the effect on and off.
 */
#include "KovoEffectSound.h"

#include "KovoClock.h"
#include "KovoCommandArguments.h"
#include "KovoEffectDelay.h"
#include "KovoDebugSwitches.h"
#include "KovoEngine.h"
#include "KovoSoundSystem.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloScriptText.h"
#include "NaloTrace.h"

#include "Entities/EntitySet.h"
#include "Runtime/PlatformRandom.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace
{
// Pairs each record member with its entity kind, so the loader can fill KovoEffectSoundEntity;
// c_Layout adds the field count and record size, and c_EntityName binds them to the "EffectSound"
// class.
const geEntity_FieldLayout c_Fields[] = {
    GE_ENTITY_FIELD(KovoEffectSoundEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoEffectSoundEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectSoundEntity, Text, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectSoundEntity, Repeat, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectSoundEntity, MinDelay, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectSoundEntity, MaxDelay, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectSoundEntity, SoundFileName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectSoundEntity, Enabled, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectSoundEntity, Positional, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectSoundEntity, FadeIn, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectSoundEntity, FadeInTime, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectSoundEntity, FadeOut, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectSoundEntity, FadeOutTime, ENTITY_KIND_FLOAT),
};
const CEntityLayout c_Layout = {c_Fields, static_cast<int32_t>(std::size(c_Fields)), sizeof(KovoEffectSoundEntity)};
const CEntityName c_EntityName("EffectSound", &c_Layout);

// Null when there is no engine, or when the engine's sound system is not a CKovoSoundSystem. Play
// uses the result unchecked and is reached only after IsSoundAvailable has seen a running system.
CKovoSoundSystem* SoundSystem()
{
    if (!CKovoEngine::Exists())
        return nullptr;
    return dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
}

} // namespace

CKovoEffectSound::CKovoEffectSound(const std::string& a_Name, KovoEffectSoundEntity* a_Entity)
    : CKovoGO(a_Name), m_Entity(a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    // The sound system loops the sound itself only when Repeat is set with no maximum pause; with
    // Repeat and a pause, Play times each repetition instead.
    m_Loop = a_Entity->Repeat != 0 && a_Entity->MaxDelay == 0.0f;
    // Must run after m_Loop is set, so the fade state and starting volume follow the record's
    // FadeIn flag.
    StartFromBeginning();
}

CKovoEffectSound::~CKovoEffectSound()
{
    // The playing instance is stopped and released before the preloaded definition.
    DropSound();
    m_SoundDef.Release();
}

const CEntityName& CKovoEffectSound::GetEntityName()
{
    return c_EntityName;
}

CKovoGO* CKovoEffectSound::CreateFromEntity(KovoEffectSoundEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    auto* result = new CKovoEffectSound(CKovoGO::MakeObjectName(a_Entity->NaloName, "EffectSound"), a_Entity);
    result->SetNaloName(a_Entity->NaloName != nullptr ? a_Entity->NaloName : "");
    result->SetExtraName(a_Entity->Text != nullptr ? a_Entity->Text : "");
    result->SetActive(a_Entity->Enabled != 0);
    // A bad range is reported and replaced in the record itself by 1 to 5 seconds, which Play
    // reads for every pause.
    if (!KovoIsValidDelayRange(a_Entity->MinDelay, a_Entity->MaxDelay))
    {
        result->Error("CKovoEffectSound::CreateFromEntity() : Invalid Min/Max delay values");
        a_Entity->MinDelay = 1.0f;
        a_Entity->MaxDelay = 5.0f;
    }
    // Times of zero or below keep the 2-second defaults, which also keeps the fade divisions in
    // DoOnFrameCall away from zero.
    if (a_Entity->FadeInTime > 0.0f)
        result->m_FadeInTime = a_Entity->FadeInTime;
    if (a_Entity->FadeOutTime > 0.0f)
        result->m_FadeOutTime = a_Entity->FadeOutTime;
    // The record gets an empty name in place of null, so the later formatting and play calls have
    // a string to read.
    if (a_Entity->SoundFileName == nullptr)
    {
        result->Error("CKovoEffectSound::CreateFromEntity() : Invalid (empty) soundfilename ''");
        a_Entity->SoundFileName = "";
    }
    // A failed preload is only reported: the object is still returned, and its first frame reports
    // the missing sound again.
    if (IsSoundAvailable())
    {
        // The manager loads only plain names from the sounds folder: a name
        // from the level that leaves it is refused there and reported here.
        result->m_SoundDef = SoundSystem()->GetSoundDefMgr().GetOrCreateSoundDef(a_Entity->SoundFileName);
        if (result->m_SoundDef.IsNull())
            result->Error(NaloFormat("Cannot preload sound '%s'", a_Entity->SoundFileName));
    }
    else
        result->Error("Soundsystem not available");
    return result;
}

bool CKovoEffectSound::IsSoundAvailable()
{
    if (!CKovoSoundSystem::GetSoundAllowed())
        return false;
    const CKovoSoundSystem* system = SoundSystem();
    return system != nullptr && system->GetIsInitialized();
}

Vec3d CKovoEffectSound::GetPosition()
{
    return m_Entity->Origin;
}

bool CKovoEffectSound::SetPosition(const Vec3d&)
{
    return true;
}

void CKovoEffectSound::StartFromBeginning()
{
    // Makes the next frame start the sound at once, without regard to the repeat timer; with
    // fade-in the volume then climbs from 0.
    m_FirstFrame = true;
    if (m_Entity->FadeIn != 0)
    {
        m_FadeState = FADE_IN;
        m_Volume = 0.0f;
    }
    else
    {
        m_FadeState = FADE_NONE;
        m_Volume = 1.0f;
    }
}

void CKovoEffectSound::DropSound()
{
    if (m_Sound.IsNotNull())
    {
        m_Sound->Stop();
        m_Sound.Release();
    }
}

void CKovoEffectSound::Play()
{
    CKovoSoundSystem* system = SoundSystem();
    // Positional sounds are placed at the record's origin; both calls pass m_Loop, so a looping
    // sound is restarted only if it stops.
    if (m_Entity->Positional != 0)
        m_Sound = system->PlayExistingSound3D(m_Entity->SoundFileName, m_Entity->Origin, m_Loop, true, 1.0f, 0.0f, 0.0f);
    else
        m_Sound = system->PlayExistingSound(m_Entity->SoundFileName, m_Loop, 1.0f, 0.0f, 0.0f);
    // Applying the current volume at once means a fading-in sound starts silent rather than loud.
    if (m_Sound.IsNotNull())
        m_Sound->SetVolume(m_Volume);
    if (!m_Loop && m_Entity->Repeat != 0)
    {
        // r lies in 0..9999, so the pause spans MinDelay to nearly MaxDelay; with 1 and 5 seconds,
        // r = 2500 gives 1 + 2500 * 4 * 0.0001 = 2 seconds.
        const int r = PlatformRand() % 10000;
        const float seconds = m_Entity->MinDelay + r * (m_Entity->MaxDelay - m_Entity->MinDelay) * 0.0001f;
        m_RepeatTimer = CKovoLifeTime(CKovoClock::FromSeconds(seconds));
    }
}

void CKovoEffectSound::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    if (!IsSoundAvailable())
        return;
    // On later frames a new play waits while the repeat timer's Update reports true; a sound still
    // playing is never restarted.
    const bool waiting = !m_FirstFrame && m_RepeatTimer.Update(a_Now);
    if (!waiting && (m_Sound.IsNull() || !m_Sound->IsPlaying()))
        Play();
    const bool trace = GET_GLOBAL_SETTING_DebugSound().GetBool();
    if (m_FadeState == FADE_IN)
    {
        if (trace)
            NaloTrace("volume : %f ", static_cast<double>(m_Volume));
        if (m_Sound.IsNotNull())
            m_Sound->SetVolume(m_Volume);
        // The volume is set before it is stepped, so the sound lags one step behind; with a
        // 2-second fade and 50 ms frames it rises by 0.025 per frame and reaches 1 after 40
        // frames.
        m_Volume += CKovoClock::ToSeconds(a_Step) / m_FadeInTime;
        if (m_Volume >= 1.0f)
        {
            m_Volume = 1.0f;
            m_FadeState = FADE_NONE;
        }
    }
    else if (m_FadeState == FADE_OUT)
    {
        if (trace)
            NaloTrace("volume : %f ", static_cast<double>(m_Volume));
        if (m_Sound.IsNotNull())
            m_Sound->SetVolume(m_Volume);
        // At zero the fade ends by dropping the sound and switching the object off, as a plain
        // "disable" would.
        m_Volume -= CKovoClock::ToSeconds(a_Step) / m_FadeOutTime;
        if (m_Volume <= 0.0f)
        {
            m_Volume = 0.0f;
            m_FadeState = FADE_NONE;
            DropSound();
            SetActive(false);
        }
    }
    // Only the first frame reports a sound that failed to start, because the flag is cleared right
    // after.
    if (m_FirstFrame && m_Sound.IsNull())
        Error(NaloFormat("CKovoEffectSound::DoOnFrameCall() : Invalid soundfilename %s", m_Entity->SoundFileName));
    m_FirstFrame = false;
}

bool CKovoEffectSound::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    const bool trace = GET_GLOBAL_SETTING_DebugSound().GetBool();
    if (NaloSameNoCase(a_Command, "AddFrequency"))
    {
        double add = 0.0;
        // NaN would slip through the clamp into the sound.
        if (!CKovoCommandArguments::OneNumber(a_Arguments, -std::numeric_limits<double>::max(), add))
        {
            Error(NaloFormat("AddFrequency( %s ): invalid value for 'add'", NSArgumentsToString(a_Arguments).c_str()));
            return false;
        }
        // Without a playing instance the command still succeeds and changes nothing.
        if (m_Sound.IsNotNull())
        {
            const float old = m_Sound->GetFrequency();
            const float changed = std::clamp(old + static_cast<float>(add), 0.0f, 1.0f);
            if (trace)
                NaloTrace("CKovoEffectSound::DoOnCommand(): AddFrequency( %f ): freq. changes from %f to %f", add,
                          static_cast<double>(old), static_cast<double>(changed));
            m_Sound->SetFrequency(changed);
        }
        return true;
    }
    if (NaloSameNoCase(a_Command, "MultiplyVolume"))
    {
        double multiply = 0.0;
        // Factors below 0 are refused; the product is clamped to 1, so 0.6 times 2 gives 1.0.
        if (!CKovoCommandArguments::OneNumber(a_Arguments, 0.0, multiply))
        {
            Error(NaloFormat("MultiplyVolume( %s ): invalid value for 'multiply'",
                             NSArgumentsToString(a_Arguments).c_str()));
            return false;
        }
        if (m_Sound.IsNotNull())
        {
            const float old = m_Sound->GetVolume();
            const float changed = std::clamp(old * static_cast<float>(multiply), 0.0f, 1.0f);
            if (trace)
                NaloTrace("CKovoEffectSound::DoOnCommand(): MultiplyVolume( %f ): volume changes from %f to %f",
                          multiply, static_cast<double>(old), static_cast<double>(changed));
            m_Sound->SetVolume(changed);
        }
        return true;
    }
    if (NaloSameNoCase(a_Command, "enable"))
    {
        // Switching on restarts from the beginning: fade-in, if set, runs again and the next frame
        // plays without waiting for the repeat timer.
        SetActive(true);
        StartFromBeginning();
        return true;
    }
    if (NaloSameNoCase(a_Command, "disable"))
    {
        // With no sound playing yet (before the first frame, without sound,
        // after a sub-level change) the object is switched off all the same,
        // so it does not start on its next frame.
        if (m_Sound.IsNotNull() && m_Entity->FadeOut != 0)
            m_FadeState = FADE_OUT;
        else
        {
            DropSound();
            SetActive(false);
        }
        return true;
    }
    // Unknown commands go to the base game object.
    return CKovoGO::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

void CKovoEffectSound::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    CKovoGO::DoOnSubLevelChange(a_Old, a_New);
    // Leaving a sub-level stops and releases the instance; a later frame starts a new one once no
    // repeat pause holds it back.
    if (a_Old.IsNotNull())
        DropSound();
}
