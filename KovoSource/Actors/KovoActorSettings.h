// The settings shared by every actor of one definition, read once per
// definition from ".\actors\<name>.ini" and kept for the run in a cache
// sorted by name. Reading completes the file: every missing key is written
// with its default, so a new definition gets a file with all keys.
#pragma once

#include "KovoActorContents.h"

#include "NaloObject.h"

#include <memory>
#include <string>
#include <vector>

class CKovoInterpolator;
class CKovoSoundFileName;

// Every value of the file, after reading and the checks. Rotation speeds
// are radians per second; initial rotations stay in degrees.
struct CKovoActorSettingsValues
{
    std::string m_ActorDefName;
    std::string m_ActorDescription;
    bool m_ActorBlocksPlayer = false;
    bool m_ActorCanBeShot = false;
    bool m_ActorBlocksLOS = false;
    float m_ActorScale = 0.0f;
    bool m_ActorLightingUseSun = false;
    bool m_ActorLightingUseAmbient = false;
    bool m_ActorLightingOverrideAmbient = false;
    float m_ActorLightingOverrideAmbientRed = 0.0f;
    float m_ActorLightingOverrideAmbientGreen = 0.0f;
    float m_ActorLightingOverrideAmbientBlue = 0.0f;
    float m_ActorLightingSunIntensityFactor = 0.0f;
    bool m_ActorLightingUseDefaultSun = false;
    bool m_ActorLightingUseDefaultSunOnly = false;
    float m_ActorLightingDefaultSunRed = 0.0f;
    float m_ActorLightingDefaultSunGreen = 0.0f;
    float m_ActorLightingDefaultSunBlue = 0.0f;
    float m_ActorLightingDefaultSunNormalX = 0.0f;
    float m_ActorLightingDefaultSunNormalY = 0.0f;
    float m_ActorLightingDefaultSunNormalZ = 0.0f;
    int m_ActorLightingMaxNrDynLights = 0;
    bool m_ActorDestroyable = false;
    float m_ActorMinDamage = 0.0f;
    float m_ActorMaxDamage = 0.0f;
    bool m_ActorPreload = false;
    bool m_ActorPreloadParticles = false;
    int m_ActorNrParticleTypes = 0;
    float m_ActorInitialRotationX = 0.0f;
    float m_ActorInitialRotationY = 0.0f;
    float m_ActorInitialRotationZ = 0.0f;
    float m_ActorRotationSpeedX = 0.0f;
    float m_ActorRotationSpeedY = 0.0f;
    float m_ActorRotationSpeedZ = 0.0f;
    float m_AnimateColorEndRed = 0.0f;
    float m_AnimateColorEndGreen = 0.0f;
    float m_AnimateColorEndBlue = 0.0f;
    float m_AnimateColorStartRed = 0.0f;
    float m_AnimateColorStartGreen = 0.0f;
    float m_AnimateColorStartBlue = 0.0f;
    std::string m_AnimateColorString;
    float m_AnimateColorTimeSeconds = 0.0f;
    bool m_AnimateColorEnabled = false;
    float m_ExplodeDamagePercentage = 0.0f;
    float m_ExplodeSizePercentage = 0.0f;
    float m_ExplodeNrExplosions = 0.0f;
    bool m_ExplodeElectric = false;
    bool m_ExplodeSmokeOnly = false;
    bool m_ExplodeGreen = false;
    int m_ExplodeParticleFallSoundType = 0;
    float m_ExplodeParticleFallSoundDelaySeconds = 0.0f;
    int m_ExplodeExtraSoundType = 0;
    float m_ExplodeExtraSoundDelaySeconds = 0.0f;
    float m_ParticleGravity = 0.0f;
    bool m_ParticleMustFade = false;
    bool m_ParticleTestCollision = false;
    bool m_ParticleMustRotate = false;
    float m_ParticleRotationSpeed = 0.0f;
    float m_ParticleSizeX = 0.0f;
    float m_ParticleSizeY = 0.0f;
    float m_ParticleSizeZ = 0.0f;
    float m_ParticleFloorOffset = 0.0f;
    float m_ParticleMinLifeTimeSeconds = 0.0f;
    float m_ParticleMaxLifeTimeSeconds = 0.0f;
    float m_ParticleElasticity = 0.0f;
    float m_ParticleFriction = 0.0f;
    float m_ParticleAirFriction = 0.0f;
};

class CKovoActorSettings : public CNaloObject
{
public:
    // The cached settings of base(a_Name), read on the first request; never null.
    static CKovoActorSettings* GetActorSettings(const std::string& a_Name);
    // Frees every cached settings object; none may be asked for afterwards.
    static void DeleteAll();
    // Lets the sub-level's preloading read these files.
    static void InstallPreloadHook();

    // The longest base name whose settings file can be written: the file
    // name limit of the system (255) holds the temporary file of a write,
    // ".NAME.ini.tmp" and six letters.
    static constexpr size_t MAX_NAME_LENGTH = 240;
    // The name without folder and extension, kept inside the actors folder:
    // drive, folders and ".." are dropped. Empty when nothing usable is left.
    static std::string BaseName(const std::string& a_Name);
    // ".\actors\<base>.ini".
    static std::string SettingsFilePath(const std::string& a_Base);

    ~CKovoActorSettings() override;

    const std::string& GetName() const { return m_Name; }
    const std::string& GetFilePath() const { return m_FilePath; }
    const CKovoActorSettingsValues& GetValues() const { return m_Values; }
    const std::string& GetActorDefName() const { return m_Values.m_ActorDefName; }

    int GetNrParticleTypes() const { return static_cast<int>(m_Contents.size()); }
    CKovoActorContents* GetParticleType(int a_Index) const;

    // Explosion sounds of types 1..3; another type asserts and gives type 1.
    const CKovoSoundFileName& GetParticleFallSound() const;
    const CKovoSoundFileName& GetExtraSound() const;

    // Advances the colour animation once per distinct a_Now and writes the
    // colour into the three override ambient values.
    void AnimateColor(int a_Now, int a_Elapsed);

private:
    explicit CKovoActorSettings(const std::string& a_Name);
    void Read();

    std::string m_Name;
    std::string m_FilePath;
    CKovoActorSettingsValues m_Values;
    std::vector<std::unique_ptr<CKovoActorContents>> m_Contents;
    std::unique_ptr<CKovoInterpolator> m_Interpolator;
    int m_LastAnimateTime;
};
