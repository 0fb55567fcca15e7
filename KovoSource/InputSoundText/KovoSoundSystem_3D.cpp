// Positioned sounds: distance, line of sight and bearing from the listener
// (the current camera in the current sub-level's world) turned into volume,
// pan and frequency. World units are 32 to the metre.
#include "KovoSoundSystem.h"

#include "KovoSoundFileName.h"
#include "KovoSoundHooks.h"

#include "KovoGlobalSettings.h"

#include "NaloFloatSetting.h"

#include "Engine/Xform.h"
#include "Sound3D.h"

#include <cmath>

namespace
{
constexpr float c_UnitsPerMetre = 32.0f;
} // namespace

void CKovoSoundSystem::Load3DSoundSettings(const std::string& a_SubLevelName)
{
    float minDistance = 5.0f;
    float maxFactor = 5000.0f;
    {
        CNaloFloatSetting min("MinDistanceMeters", "3DSound", 5.0f, 0.0f, 1000.0f, GetComputerIniFileName());
        CNaloFloatSetting max("MaxDistanceFactor", "3DSound", 5000.0f, 1.0f, 100000.0f, GetComputerIniFileName());
        minDistance = min.GetFloat();
        maxFactor = max.GetFloat();
    }
    // Missing keys are written with these defaults, so every sub-level that
    // was entered leaves its two keys in GAME.INI.
    CNaloFloatSetting min("MinDistanceMeters", a_SubLevelName, minDistance, 0.0f, 1000.0f, GetGameIniFileName());
    CNaloFloatSetting max("MaxDistanceFactor", a_SubLevelName, maxFactor, 1.0f, 100000.0f, GetGameIniFileName());
    m_MinDistanceMeters = min.GetFloat();
    SetMaxDistanceFactor(max.GetFloat());
}

void CKovoSoundSystem::SetMaxDistanceFactor(float a_Factor)
{
    m_MaxDistanceFactor = a_Factor;
    geSound3D_SetMaxDistanceFactor(a_Factor);
}

bool CKovoSoundSystem::Apply3DPosition(const Vec3d& a_Position, float& a_Volume, float& a_Frequency, float& a_Pan)
{
    if (m_3DSoundAllowed.GetInt() == 0)
        return false;
    geWorld* world = nullptr;
    Xform camera;
    Xform_SetIdentity(&camera);
    if (!KovoGetSoundListener(&world, &camera) || world == nullptr)
        return false;
    // The engine writes nothing when the camera or the sound lies outside
    // the world's leaves: such a sound keeps its plain values.
    float volume3D = NAN;
    float pan3D = NAN;
    float frequency3D = NAN;
    geSound3D_GetConfig(world, &camera, &a_Position, m_MinDistanceMeters * c_UnitsPerMetre, 0.0f, &volume3D,
                        &pan3D, &frequency3D);
    if (std::isnan(volume3D) || std::isnan(pan3D) || std::isnan(frequency3D))
        return false;
    a_Volume *= LogToLin(volume3D);
    a_Pan += pan3D;
    a_Frequency *= frequency3D;
    return true;
}

CKovoSoundSystem::SoundPointer CKovoSoundSystem::PlayExistingSound3D(const std::string& a_FileName,
                                                                     const Vec3d& a_Position, bool a_Loop,
                                                                     bool a_UpdateEachFrame, float a_Volume,
                                                                     float a_Frequency, float a_Pan)
{
    if (!IsUsable())
        return SoundPointer();
    float volume = a_Volume;
    float frequency = a_Frequency;
    float pan = a_Pan;
    Apply3DPosition(a_Position, volume, frequency, pan);
    SoundPointer result = PlayExistingSound(a_FileName, a_Loop, volume, frequency, pan);
    if (result.IsNotNull())
    {
        // The caller's values, from which every recomputation starts.
        result->m_Volume = a_Volume;
        result->m_BaseFrequency = a_Frequency;
        result->m_BasePan = a_Pan;
        result->m_IsPositioned = true;
        result->m_UpdateEachFrame = a_UpdateEachFrame;
        result->m_Position = a_Position;
    }
    return result;
}

CKovoSoundSystem::SoundPointer CKovoSoundSystem::PlayExistingSound3DByName(const CKovoSoundFileName& a_File,
                                                                           const Vec3d& a_Position, bool a_Loop,
                                                                           bool a_UpdateEachFrame, float a_Volume,
                                                                           float a_Frequency, float a_Pan)
{
    return PlayExistingSound3D(a_File.GetName(), a_Position, a_Loop, a_UpdateEachFrame, a_Volume, a_Frequency,
                               a_Pan);
}

void CKovoSoundSystem::UpdatePositionedSounds()
{
    for (int i = 0; i < m_Sounds.Count(); ++i)
    {
        CKovoSound* sound = m_Sounds[i].Get();
        if (sound->m_IsPositioned && sound->m_UpdateEachFrame && sound->IsPlaying())
            sound->Modify();
    }
}
