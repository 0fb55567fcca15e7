// The sound system's life, volumes and play operations. Both sound lists
// are sorted by the engine's channel handle; an idle definition replays on
// its own handle, so replaying it reuses its element.
#include "KovoSoundSystem.h"

#include "KovoSoundFileName.h"

#include "KovoCompareKeys.h"
#include "KovoDebugSwitches.h"
#include "KovoGlobalSettings.h"
#include "KovoStartupSections.h"

#include "NaloAssert.h"
#include "NaloCriticalSection.h"
#include "NaloDebugSwitches.h"
#include "NaloFormat.h"
#include "NaloReportError.h"
#include "NaloTrace.h"

#include "Sound3D.h"

#include <cmath>

// Static, so the one-instance check and the failed-Init flag cover the whole run; the destructor
// clears both, so a later instance starts with a fresh chance at Init.
bool CKovoSoundSystem::m_Created = false;
bool CKovoSoundSystem::m_InitFailed = false;

namespace
{
// Above this many effects a new play first drops the finished, unheld ones.
constexpr int c_PruneCount = 25;

bool DebugSound()
{
    return GET_GLOBAL_SETTING_DebugSound().GetBool();
}

bool DebugCriticalSection()
{
    return GET_GLOBAL_SETTING_DebugCriticalSection().GetBool();
}

// Builds a throwaway setting for the key, with its default and bounds, in the 3DSound section of
// the computer settings file, and takes its float value.
float ReadComputerFloat(const char* a_Key, float a_Default, float a_Minimum, float a_Maximum)
{
    CNaloFloatSetting setting(a_Key, "3DSound", a_Default, a_Minimum, a_Maximum, GetComputerIniFileName());
    return setting.GetFloat();
}
} // namespace

// The three volumes live in section Engine with default 1 and bounds 0 to 1.
CKovoSoundSystem::CKovoSoundSystem()
    : m_SoundDefMgr(this), m_Sounds(&CompareKeyWithSoundHandle<CKovoSound>),
      m_MusicSounds(&CompareKeyWithSoundHandle<CKovoSound>),
      m_MasterVolume("MasterVolume", "Engine", 1.0f, 0.0f, 1.0f),
      m_SoundVolume("SoundVolume", "Engine", 1.0f, 0.0f, 1.0f),
      m_MusicVolume("MusicVolume", "Engine", 1.0f, 0.0f, 1.0f),
      m_3DSoundAllowed("Allowed", "3DSound", 1, GetComputerIniFileName())
{
    // Read into the members here, replacing the defaults of 5 metres and 5000 given in the class.
    m_MinDistanceMeters = ReadComputerFloat("MinDistanceMeters", 5.0f, 0.0f, 1000.0f);
    m_MaxDistanceFactor = ReadComputerFloat("MaxDistanceFactor", 5000.0f, 1.0f, 100000.0f);
    NALO_ASSERT_MSG(! m_Created, "Cannot create more than one instance of CKovoSoundSystem");
    if (DebugSound())
        NaloTrace("CKovoSoundSystem::CKovoSoundSystem(): SoundAllowed initially %d", GetSoundAllowed() ? 1 : 0);
    // Only a trace: when the critical section recorded a crash last run but the setting was
    // switched back on, sound stays on.
    if (GetSoundAllowed() && GetSoundCriticalSection().GetResultLastRun().GetInt() == SR_CRASH && DebugSound())
        NaloTrace("CKovoSoundSystem::CKovoSoundSystem(): SoundAllowed ON although considered unsafe.");
    m_Created = true;
}

CKovoSoundSystem::~CKovoSoundSystem()
{
    try
    {
        // Exit can fail an assert; the catch keeps that from leaving the destructor.
        Exit();
    }
    catch (...)
    {
        // A destructor cannot report further; the failed check was reported.
    }
    // Cleared so that a later instance can be created and try Init again.
    m_Created = false;
    m_InitFailed = false;
}

bool CKovoSoundSystem::Init(HWND a_Window)
{
    // Init runs once per instance; a second call fails these asserts.
    NALO_ASSERT(! m_Initialized);
    NALO_ASSERT(m_System==0);
    if (DebugSound())
        NaloTrace("CKovoSoundSystem::Init(): SoundAllowed %d", GetSoundAllowed() ? 1 : 0);
    // Sound off means success without an engine: m_Initialized stays false, so IsUsable is false
    // and every play returns an empty pointer.
    if (!GetSoundAllowed())
        return true;

    const bool lowQuality = GetUseLowQualitySound();
    if (DebugSound())
        NaloTrace("CKovoSoundSystem::Init(): UseLowQualitySound = %d", lowQuality ? 1 : 0);
    // Set before the engine system is created; choosing low quality turns the engine's
    // high-quality flag off.
    geSound_SetHighQuality(lowQuality ? 0 : 1);

    // Should the engine's start take the program down, the next start finds
    // the section entered and sound switched off with its explanation.
    CNaloCriticalSection& section = GetSoundCriticalSection();
    section.Enter();
    // The message is stored before the engine call and cleared once that call returns, whether or
    // not it succeeded.
    GET_GLOBAL_SETTING_SoundMessage().SetValue(GET_GLOBAL_SETTING_MessagesSoundHasBeenDisabledText().GetValue());
    SetSoundAllowed(false);

    // m_InitFailed is set before the assert, so GetSoundAllowed answers false from here on even if
    // Init carries on past the assert.
    if (GET_GLOBAL_SETTING_DebugFakeSoundCrash().GetBool())
    {
        if (DebugCriticalSection())
            NaloTrace("Faking 'DebugFakeSoundCrash'");
        m_InitFailed = true;
        NALO_ASSERT_TEXT(false, "false", "Faking 'DebugFakeSoundCrash'");
    }
    // A faked failure skips creation and leaves m_System null, so the failure path below runs just
    // as it does for a real engine error.
    if (GET_GLOBAL_SETTING_DebugFakeSoundFailure().GetBool())
    {
        if (DebugCriticalSection())
            NaloTrace("Faking 'DebugFakeSoundFailure'");
    }
    else
    {
        if (DebugCriticalSection())
            NaloTrace("Initializing sound system (see Sound.log for details)");
        m_System = geSound_CreateSoundSystem(a_Window);
    }

    // Restored whatever the outcome; after a failure m_InitFailed keeps sound off for this run
    // while the stored setting stays on for the next start.
    SetSoundAllowed(true);
    GET_GLOBAL_SETTING_SoundMessage().SetValue("");

    if (m_System == nullptr)
    {
        // The section is left on both paths, so it stays entered only if the process dies inside
        // the engine call.
        section.Leave(false);
        m_InitFailed = true;
        NaloReportErrorAt(__FILE__, __LINE__,
                          "CKovoSoundSystem::Init(): geSound_CreateSoundSystem() fails (see Sound.log)");
        return false;
    }
    section.Leave(true);
    // The engine gets the logarithmic form of the stored master volume, e.g. linear 0.5 becomes
    // 0.9.
    geSound_SetMasterVolume(m_System, LinToLog(GetMasterVolume()));
    if (DebugSound())
    {
        NaloTrace("CKovoSoundSystem::Init(): Mode = %s", geSound_GetModeText());
        NaloTrace("geSound3D_SetMaxDistanceFactor( %f )", static_cast<double>(m_MaxDistanceFactor));
    }
    geSound3D_SetMaxDistanceFactor(m_MaxDistanceFactor);
    // Set last, so GetSystem and GetSoundDefMgr assert until every step above has succeeded.
    m_Initialized = true;
    return true;
}

void CKovoSoundSystem::StopAll(SoundList& a_List)
{
    // Each element is stopped but stays in its list, so holders keep a valid object.
    for (int i = 0; i < a_List.Count(); ++i)
        a_List[i]->Stop();
}

// Also run by the destructor; once m_System is null and m_Initialized false, a repeated call skips
// the pruning and the engine shut-down.
void CKovoSoundSystem::Exit()
{
    if (DebugSound())
        NaloTrace("CKovoSoundSystem::RemoveUnusedSounds()");
    // False means playing effects held by nobody else are stopped and dropped too, then the unused
    // definitions; this happens only while IsUsable holds.
    RemoveUnusedSounds(false);
    if (m_System != nullptr)
    {
        // Sounds still held by callers or music stop now, while the engine
        // can still be asked; afterwards they are known finished.
        StopAll(m_Sounds);
        StopAll(m_MusicSounds);
        // The definitions are forgotten only after the engine system is destroyed, since they go
        // with it.
        geSound_DestroySoundSystem(m_System);
        m_System = nullptr;
        m_SoundDefMgr.ForgetEngineDefinitions();
    }
    m_Initialized = false;
}

float CKovoSoundSystem::LinToLog(float a_Linear)
{
    // Each doubling of the linear value adds 0.1: 1 gives 1, 0.5 gives 0.9, 0.25 gives 0.8, 2
    // gives 1.1; zero or negative gives 0.
    const float result = a_Linear <= 0.0f ? 0.0f : 1.0f + 0.1f * std::log2(a_Linear);
    if (DebugSound())
        NaloTrace("CKovoSoundSystem::LinToLog( %f ) -> %f", static_cast<double>(a_Linear),
                  static_cast<double>(result));
    return result;
}

float CKovoSoundSystem::LogToLin(float a_Log)
{
    // The inverse of LinToLog for positive input: 0.9 gives 2^-1 = 0.5, but a log of 0 gives
    // 2^-10, about 0.001, not 0.
    const float result = std::exp2((a_Log - 1.0f) * 10.0f);
    if (DebugSound())
        NaloTrace("CKovoSoundSystem::LogToLin( %f ) -> %f", static_cast<double>(a_Log),
                  static_cast<double>(result));
    return result;
}

bool CKovoSoundSystem::GetSoundAllowed()
{
    // m_InitFailed is tested first, so a failed Init silences the run even though Init put the
    // setting back to on.
    return !m_InitFailed && GET_GLOBAL_SETTING_SoundAllowed().GetInt() != 0;
}

void CKovoSoundSystem::SetSoundAllowed(bool a_Allowed)
{
    // Stored as the text 0 or 1.
    GET_GLOBAL_SETTING_SoundAllowed().SetValue(NaloFormat("%d", a_Allowed ? 1 : 0));
}

geSound_System* CKovoSoundSystem::GetSystem() const
{
    NALO_ASSERT(m_Initialized);
    NALO_ASSERT(m_System);
    return m_System;
}

CKovoSoundDefMgr& CKovoSoundSystem::GetSoundDefMgr()
{
    NALO_ASSERT(m_Initialized);
    return m_SoundDefMgr;
}

bool CKovoSoundSystem::IsUsable() const
{
    return GetSoundAllowed() && m_Initialized;
}

float CKovoSoundSystem::ClampToEngine(float a_LogVolume)
{
    // The engine plays master - 1 + volume and refuses anything above 1.
    const float loudest = 2.0f - LinToLog(GetMasterVolume());
    // With master 0.5 (log 0.9) the ceiling is 1.1, so a request of 1.1 (linear 2) passes and 1.2
    // is cut to 1.1; with master 1 the ceiling is 1.
    return a_LogVolume > loudest ? loudest : a_LogVolume;
}

void CKovoSoundSystem::ModifyPlaying(SoundList& a_List)
{
    // Finished elements are skipped; only playing ones are sent their values again.
    for (int i = 0; i < a_List.Count(); ++i)
        if (a_List[i]->IsPlaying())
            a_List[i]->Modify();
}

void CKovoSoundSystem::SetMasterVolume(float a_Volume)
{
    // An unchanged value neither rewrites the setting nor touches any channel.
    if (a_Volume == GetMasterVolume())
        return;
    m_MasterVolume.SetValue(NaloFormat("%f", static_cast<double>(a_Volume)));
    // The value is stored even without an engine, and Init reads it when it starts the engine.
    if (m_System == nullptr)
        return;
    geSound_SetMasterVolume(GetSystem(), LinToLog(GetMasterVolume()));
    // The engine adds the master volume only when a sound starts or changes.
    ModifyPlaying(m_Sounds);
    ModifyPlaying(m_MusicSounds);
}

void CKovoSoundSystem::SetSoundVolume(float a_Volume)
{
    if (a_Volume == GetSoundVolume())
        return;
    m_SoundVolume.SetValue(NaloFormat("%f", static_cast<double>(a_Volume)));
    // Only the effects list is touched; music follows its own volume.
    if (m_System != nullptr)
        ModifyPlaying(m_Sounds);
}

void CKovoSoundSystem::SetMusicVolume(float a_Volume)
{
    if (a_Volume == GetMusicVolume())
        return;
    m_MusicVolume.SetValue(NaloFormat("%f", static_cast<double>(a_Volume)));
    // Only the music list is touched; effects follow the sound volume.
    if (m_System != nullptr)
        ModifyPlaying(m_MusicSounds);
}

CKovoSoundSystem::SoundPointer CKovoSoundSystem::PlaySoundDef(const CNaloRCPointer<CKovoSoundDef>& a_SoundDef,
                                                              bool a_Loop, float a_Volume, float a_Frequency,
                                                              float a_Pan)
{
    return Play(m_Sounds, GetSoundVolume(), false, a_SoundDef, a_Loop, a_Volume, a_Frequency, a_Pan);
}

CKovoSoundSystem::SoundPointer CKovoSoundSystem::PlayMusicDef(const CNaloRCPointer<CKovoSoundDef>& a_SoundDef,
                                                              bool a_Loop, float a_Volume, float a_Frequency,
                                                              float a_Pan)
{
    return Play(m_MusicSounds, GetMusicVolume(), true, a_SoundDef, a_Loop, a_Volume, a_Frequency, a_Pan);
}

CKovoSoundSystem::SoundPointer CKovoSoundSystem::Play(SoundList& a_List, float a_CategoryVolume, bool a_IsMusic,
                                                      const CNaloRCPointer<CKovoSoundDef>& a_SoundDef,
                                                      bool a_Loop, float a_Volume, float a_Frequency, float a_Pan)
{
    NALO_ASSERT_TEXT(a_SoundDef.IsNotNull(), "m_Pointer", std::string());
    // The linear gain is category times definition times call volume, e.g. 0.5 × 1 × 0.5 = 0.25,
    // which maps to log 0.8 before clamping.
    const float log = LinToLog(a_CategoryVolume * a_SoundDef->GetVolume() * a_Volume);
    if (!IsUsable())
        return SoundPointer();
    // More than 25 elements triggers pruning, which drops only finished elements nobody else
    // holds; playing ones are kept.
    if (a_List.Count() > c_PruneCount)
        RemoveUnused(a_List, true);
    // Louder than the engine takes (menu sounds ask for twice the volume):
    // played at the loudest level rather than refused.
    const float engineLog = ClampToEngine(log);
    if (DebugSound())
        NaloTrace("Played sound sample %s with logaritchmic volume %f, freq %f and pan %f",
                  a_SoundDef->GetFileName().c_str(), static_cast<double>(engineLog),
                  static_cast<double>(a_Frequency), static_cast<double>(a_Pan));
    NALO_ASSERT_TEXT(a_SoundDef->GetDefinition() != 0, "m_Definition", std::string());
    const geSound handle =
        geSound_PlaySoundDef(GetSystem(), a_SoundDef->GetDefinition(), engineLog, a_Pan, a_Frequency, a_Loop ? 1 : 0);
    // A zero handle means the engine did not start the sound, and nothing is added to the list.
    if (handle == 0)
        return SoundPointer();

    // The handle is also the sort key, so finding it again means the engine has used the channel
    // before.
    const int key = static_cast<int>(handle);
    bool exist = false;
    const int index = a_List.FindIndex(key, exist);
    SoundPointer result;
    // Same handle and same definition: the existing element is reused, so callers still holding it
    // see the new play.
    if (exist && a_List[index]->GetSoundDef().Get() == a_SoundDef.Get())
        result = a_List[index];
    else
    {
        // A handle the engine has handed out again for another sound (its
        // counter wrapped): the old element's channel is gone.
        if (exist)
        {
            // Marked finished before removal so any other holder of the old element no longer sees
            // it playing.
            a_List[index]->m_IsPlaying = false;
            a_List.RemoveAt(index);
        }
        result = SoundPointer(new CKovoSound(handle, a_SoundDef));
        NALO_ASSERT(!a_List.GetIsLocked());
        a_List.Insert(key, result);
    }
    // Reused and new elements alike get every field reset: the stored log volume is the clamped
    // one, m_Volume keeps the caller's own factor, the base pan and frequency start equal to the
    // played ones, and m_IsPositioned is cleared.
    result->m_LogVolume = engineLog;
    result->m_Pan = a_Pan;
    result->m_Frequency = a_Frequency;
    result->m_Volume = a_Volume;
    result->m_BasePan = a_Pan;
    result->m_BaseFrequency = a_Frequency;
    result->m_IsPlaying = true;
    result->m_IsPositioned = false;
    result->m_IsMusic = a_IsMusic;
    return result;
}

CKovoSoundSystem::SoundPointer CKovoSoundSystem::PlayExisting(bool a_IsMusic, const std::string& a_FileName,
                                                              bool a_Loop, float a_Volume, float a_Frequency,
                                                              float a_Pan)
{
    if (!IsUsable())
        return SoundPointer();
    // Looks only in the definition list and never loads, so a file not yet loaded gives an empty
    // pointer with a debug trace but no error report.
    CNaloRCPointer<CKovoSoundDef> def = m_SoundDefMgr.FindSoundDef(a_FileName);
    if (def.IsNull())
    {
        if (DebugSound())
            NaloTrace("Cannot find 'existing' sound '%s'", a_FileName.c_str());
        return SoundPointer();
    }
    return a_IsMusic ? PlayMusicDef(def, a_Loop, a_Volume, a_Frequency, a_Pan)
                     : PlaySoundDef(def, a_Loop, a_Volume, a_Frequency, a_Pan);
}

CKovoSoundSystem::SoundPointer CKovoSoundSystem::PlayExistingSound(const std::string& a_FileName, bool a_Loop,
                                                                   float a_Volume, float a_Frequency, float a_Pan)
{
    return PlayExisting(false, a_FileName, a_Loop, a_Volume, a_Frequency, a_Pan);
}

CKovoSoundSystem::SoundPointer CKovoSoundSystem::PlayExistingMusic(const std::string& a_FileName, bool a_Loop,
                                                                   float a_Volume, float a_Frequency, float a_Pan)
{
    return PlayExisting(true, a_FileName, a_Loop, a_Volume, a_Frequency, a_Pan);
}

CKovoSoundSystem::SoundPointer CKovoSoundSystem::PlaySoundFile(const CKovoSoundFileName& a_File, bool a_Loop,
                                                               float a_Volume, float a_Frequency, float a_Pan)
{
    if (!IsUsable())
        return SoundPointer();
    // The definition is loaded by quality if it is missing; a failure is reported and nothing
    // plays, while success always plays as an effect.
    CNaloRCPointer<CKovoSoundDef> def = m_SoundDefMgr.GetOrCreateSoundDefByQuality(a_File);
    if (def.IsNull())
    {
        NaloReportErrorAt(__FILE__, __LINE__, NaloFormat("Couldn't get/create sound-def %s", a_File.GetText()));
        return SoundPointer();
    }
    return PlaySoundDef(def, a_Loop, a_Volume, a_Frequency, a_Pan);
}

void CKovoSoundSystem::RemoveUnused(SoundList& a_List, bool a_SkipPlaying)
{
    const bool trace = DebugSound();
    int i = 0;
    while (i < a_List.Count())
    {
        CKovoSound* sound = a_List[i].Get();
        const int useCount = sound->GetUseCount();
        // The list's own reference counts as one, so a count of 1 means nobody else holds the
        // sound.
        NALO_ASSERT(useCount >= 1);
        if (useCount > 1)
        {
            if (trace)
                NaloTrace("CKovoSoundSystem::RemoveUnusedSounds() skip [ %d ] (useCount %d)", i, useCount);
            // The index moves on only when an element is skipped; after RemoveAt the next element
            // has moved into position i.
            ++i;
        }
        else if (a_SkipPlaying && sound->IsPlaying())
        {
            if (trace)
                NaloTrace("CKovoSoundSystem::RemoveUnusedSounds() skip [ %d ] (IsPlaying)", i);
            ++i;
        }
        else
        {
            // Stopped before the list drops what the count above shows is its last reference.
            sound->Stop();
            if (trace)
                NaloTrace("CKovoSoundSystem::RemoveUnusedSounds() remove [ %d ]", i);
            a_List.RemoveAt(i);
        }
    }
}

void CKovoSoundSystem::RemoveUnusedSounds(bool a_SkipPlaying)
{
    // Nothing happens before a successful Init or while sound is off; only effects are pruned
    // here, never music, and then the definitions.
    if (!IsUsable())
        return;
    if (DebugSound())
        NaloTrace("CKovoSoundSystem::RemoveUnusedSounds() count %d", m_Sounds.Count());
    RemoveUnused(m_Sounds, a_SkipPlaying);
    GetSoundDefMgr().RemoveUnusedSounds();
}
