// Playing sounds: their channel's state and the values handed to it.
#include "KovoSound.h"

#include "KovoSoundDef.h"
#include "KovoSoundSystem.h"

#include "KovoDebugSwitches.h"

#include "NaloAssert.h"
#include "NaloTrace.h"

CKovoSound::CKovoSound(geSound a_Sound, const CNaloRCPointer<CKovoSoundDef>& a_SoundDef)
    : m_Sound(a_Sound), m_SoundDef(a_SoundDef)
{
}

CKovoSound::~CKovoSound()
{
    // A failing check inside Stop would otherwise escape the destructor.
    try
    {
        Stop();
    }
    catch (...)
    {
        // A destructor cannot report further; the failed check was reported.
    }
}

geSound CKovoSound::GetSound() const
{
    NALO_ASSERT(m_Sound != 0);
    return m_Sound;
}

CKovoSoundSystem& CKovoSound::GetSoundSystem() const
{
    CKovoSoundSystem* system = m_SoundDef->GetSoundSystem();
    NALO_ASSERT(system);
    return *system;
}

bool CKovoSound::IsPlaying()
{
    // The engine is asked only while the flag says playing and a channel exists; a sound with no
    // channel counts as stopped.
    if (m_IsPlaying && m_Sound != 0)
    {
        if (geSound_SoundIsPlaying(GetSoundSystem().GetSystem(), GetSound()))
            return true;
    }
    m_IsPlaying = false;
    return false;
}

void CKovoSound::Stop()
{
    if (!IsPlaying())
        return;
    geSound_StopSound(GetSoundSystem().GetSystem(), GetSound());
    m_IsPlaying = false;
}

void CKovoSound::Modify()
{
    // Fetched before the playing check, so a missing sound system fails the assert even for a
    // stopped sound.
    CKovoSoundSystem& system = GetSoundSystem();
    if (!IsPlaying())
        return;
    // Copies: Apply3DPosition adjusts them for the listener, while m_Volume, m_BaseFrequency and
    // m_BasePan stay as the caller set them.
    float volume = m_Volume;
    float frequency = m_BaseFrequency;
    float pan = m_BasePan;
    if (m_IsPositioned)
        system.Apply3DPosition(m_Position, volume, frequency, pan);
    const float category = m_IsMusic ? system.GetMusicVolume() : system.GetSoundVolume();
    // The volume is the product of the music or sound category volume, the definition's volume and
    // this sound's volume, made logarithmic and clamped by the sound system; e.g. 0.5 * 1.0 * 0.8
    // = 0.4 before LinToLog.
    m_LogVolume = system.ClampToEngine(
        CKovoSoundSystem::LinToLog(category * m_SoundDef->GetVolume() * volume));
    m_Frequency = frequency;
    m_Pan = pan;
    if (GET_GLOBAL_SETTING_DebugSound().GetBool())
        NaloTrace("Modified sound sample %s to logarithmic volume %f, freq %f and pan %f",
                  m_SoundDef->GetFileName().c_str(), static_cast<double>(m_LogVolume),
                  static_cast<double>(m_Frequency), static_cast<double>(m_Pan));
    geSound_ModifySound(system.GetSystem(), GetSound(), m_LogVolume, m_Pan, m_Frequency);
}

void CKovoSound::SetVolume(float a_Volume)
{
    m_Volume = a_Volume;
    Modify();
}

void CKovoSound::SetFrequency(float a_Frequency)
{
    if (a_Frequency == m_BaseFrequency)
        return;
    m_BaseFrequency = a_Frequency;
    Modify();
}

void CKovoSound::SetPan(float a_Pan)
{
    if (a_Pan == m_BasePan)
        return;
    m_BasePan = a_Pan;
    Modify();
}
