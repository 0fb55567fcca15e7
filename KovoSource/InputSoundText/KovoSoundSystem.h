// The framework's single front to the engine's sound: three volumes kept as
// settings, linear volumes mapped onto the engine's logarithmic scale,
// sound definitions started as effects or music, positioned sounds against
// the listener, and the once-per-run choice of low-quality sound.
//
// The engine wrapper creates the one instance, calls Init with the main
// window and deletes it at shut-down. When Init fails the run goes on
// silent: GetSoundAllowed answers false for the rest of the run, so callers
// that test it never reach the uninitialised system.
#pragma once

#include "KovoSound.h"
#include "KovoSoundDefMgr.h"

#include "IKovoEngineSoundSystem.h"

#include "NaloFloatSetting.h"
#include "NaloObject.h"
#include "NaloRCPointer.h"
#include "NaloSetting.h"
#include "NaloSortedList.h"

#include "Engine/Vec3d.h"
#include "Sound.h"

#include <string>

class CKovoSoundFileName;

// The machine's total physical memory in whole megabytes.
float GetPhysicalMemoryMB();

class CKovoSoundSystem : public IKovoEngineSoundSystem
{
public:
    using SoundPointer = CNaloRCPointer<CKovoSound>;

    // Fails "! m_Created" for a second instance.
    CKovoSoundSystem();
    ~CKovoSoundSystem() override;

    CKovoSoundSystem(const CKovoSoundSystem&) = delete;
    CKovoSoundSystem& operator=(const CKovoSoundSystem&) = delete;

    // True when the system is usable or sound is not allowed; false when the
    // engine could not be started (the run then goes on without sound).
    bool Init(HWND a_Window) override;
    void Exit();

    static float LinToLog(float a_Linear);
    static float LogToLin(float a_Log);

    // Sound Allowed of Computer.ini, and false for the rest of a run whose
    // Init failed.
    static bool GetSoundAllowed();
    static void SetSoundAllowed(bool a_Allowed);

    // Decided on the first call of the run.
    static bool GetUseLowQualitySound();
    static bool GetUseLowQualitySetting();
    static void SetUseLowQualitySetting(bool a_Low);

    // Fail "m_Initialized" (and "m_System") before a successful Init.
    geSound_System* GetSystem() const;
    CKovoSoundDefMgr& GetSoundDefMgr();
    bool GetIsInitialized() const { return m_Initialized; }

    void SetMasterVolume(float a_Volume);
    void SetSoundVolume(float a_Volume);
    void SetMusicVolume(float a_Volume);
    float GetMasterVolume() { return m_MasterVolume.GetFloat(); }
    // Writes the master volume into its settings file now.
    bool SaveMasterVolume() { return m_MasterVolume.WriteToIniFile(); }
    float GetSoundVolume() { return m_SoundVolume.GetFloat(); }
    float GetMusicVolume() { return m_MusicVolume.GetFloat(); }

    // The loudest logarithmic volume the engine takes at the current master
    // volume: a louder one is played at that level instead of being refused.
    float ClampToEngine(float a_LogVolume);

    SoundPointer PlaySoundDef(const CNaloRCPointer<CKovoSoundDef>& a_SoundDef, bool a_Loop, float a_Volume,
                              float a_Frequency, float a_Pan);
    SoundPointer PlayMusicDef(const CNaloRCPointer<CKovoSoundDef>& a_SoundDef, bool a_Loop, float a_Volume,
                              float a_Frequency, float a_Pan);
    SoundPointer PlayExistingSound(const std::string& a_FileName, bool a_Loop, float a_Volume,
                                   float a_Frequency, float a_Pan);
    SoundPointer PlayExistingMusic(const std::string& a_FileName, bool a_Loop, float a_Volume,
                                   float a_Frequency, float a_Pan);
    SoundPointer PlaySoundFile(const CKovoSoundFileName& a_File, bool a_Loop, float a_Volume,
                               float a_Frequency, float a_Pan);

    // Drops effects nobody else holds: finished ones, and playing ones too
    // unless a_SkipPlaying; then the unused definitions.
    void RemoveUnusedSounds(bool a_SkipPlaying);

    // Positioned sounds.
    void Load3DSoundSettings(const std::string& a_SubLevelName);
    void SetMaxDistanceFactor(float a_Factor);
    float GetMinDistanceMeters() const { return m_MinDistanceMeters; }
    float GetMaxDistanceFactor() const { return m_MaxDistanceFactor; }
    // Applies the listener to the three values; false (values untouched)
    // when 3-D sound is off, there is no listener, or either place lies
    // outside the world's leaves.
    bool Apply3DPosition(const Vec3d& a_Position, float& a_Volume, float& a_Frequency, float& a_Pan);
    SoundPointer PlayExistingSound3D(const std::string& a_FileName, const Vec3d& a_Position, bool a_Loop,
                                     bool a_UpdateEachFrame, float a_Volume, float a_Frequency, float a_Pan);
    SoundPointer PlayExistingSound3DByName(const CKovoSoundFileName& a_File, const Vec3d& a_Position,
                                           bool a_Loop, bool a_UpdateEachFrame, float a_Volume,
                                           float a_Frequency, float a_Pan);
    // Once a frame: recomputes the playing positioned effects flagged for it.
    void UpdatePositionedSounds();

    int GetSoundCount() const { return m_Sounds.Count(); }
    int GetMusicCount() const { return m_MusicSounds.Count(); }

private:
    using SoundList = CNaloSortedList<SoundPointer, int>;

    bool IsUsable() const;
    SoundPointer Play(SoundList& a_List, float a_CategoryVolume, bool a_IsMusic,
                      const CNaloRCPointer<CKovoSoundDef>& a_SoundDef, bool a_Loop, float a_Volume,
                      float a_Frequency, float a_Pan);
    SoundPointer PlayExisting(bool a_IsMusic, const std::string& a_FileName, bool a_Loop, float a_Volume,
                              float a_Frequency, float a_Pan);
    void ModifyPlaying(SoundList& a_List);
    static void RemoveUnused(SoundList& a_List, bool a_SkipPlaying);
    static void StopAll(SoundList& a_List);

    CKovoSoundDefMgr m_SoundDefMgr;
    geSound_System* m_System = nullptr;
    SoundList m_Sounds;
    SoundList m_MusicSounds;
    bool m_Initialized = false;
    CNaloFloatSetting m_MasterVolume;
    CNaloFloatSetting m_SoundVolume;
    CNaloFloatSetting m_MusicVolume;
    float m_MinDistanceMeters = 5.0f;
    float m_MaxDistanceFactor = 5000.0f;
    CNaloSetting m_3DSoundAllowed;

    static bool m_Created;
    // Init failed in this run: sound stays off until the next start.
    static bool m_InitFailed;
};
