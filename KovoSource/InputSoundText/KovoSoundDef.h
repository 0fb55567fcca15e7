// One sound file loaded into the engine once and played any number of
// times, with its own volume from ".\Settings\Volume.ini".
#pragma once

#include "NaloRC.h"

#include "Sound.h"

#include <string>

class CKovoSoundSystem;

class CKovoSoundDef : public CNaloRC
{
public:
    // Reads the volume (section Volumes, key a_FileName, default 1.0, kept
    // inside 0..1). a_FileName must pass IsValidFileName.
    CKovoSoundDef(CKovoSoundSystem* a_SoundSystem, const std::string& a_FileName);
    ~CKovoSoundDef() override;

    // A bare file name that stays inside its folder and is a clean key of
    // Volume.ini: not empty, no folder separators, drive colons or "..", no
    // control characters and none of "=[];". Names come from level scripts.
    static bool IsValidFileName(const std::string& a_FileName);

    geSound_Def GetDefinition() const { return m_Definition; }
    void SetDefinition(geSound_Def a_Definition) { m_Definition = a_Definition; }
    const std::string& GetFileName() const { return m_FileName; }
    CKovoSoundSystem* GetSoundSystem() const { return m_SoundSystem; }
    bool GetIsPreloaded() const { return m_IsPreloaded; }
    void SetIsPreloaded(bool a_Preloaded) { m_IsPreloaded = a_Preloaded; }
    float GetVolume() const { return m_Volume; }

private:
    geSound_Def m_Definition = 0;
    std::string m_FileName;
    CKovoSoundSystem* m_SoundSystem;
    bool m_IsPreloaded = false;
    float m_Volume = 1.0f;
};
