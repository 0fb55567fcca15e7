#include "KovoActorSettings.h"

#include "KovoActorPreloadSettings.h"
#include "KovoApplicationLink.h"
#include "KovoClock.h"
#include "KovoInterpolator.h"
#include "KovoSoundFileName.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFloatSetting.h"
#include "NaloFormat.h"
#include "NaloSetting.h"
#include "NaloSortedList.h"

#include <cmath>

namespace
{
constexpr float c_DegreesToRadians = 0.017453292f;

const CKovoSoundFileName c_FallSound1("crate3.wav");
const CKovoSoundFileName c_FallSound2("crate3.wav");
const CKovoSoundFileName c_FallSound3("crate4.wav");
const CKovoSoundFileName c_ExtraSound1("crate3.wav");
const CKovoSoundFileName c_ExtraSound2("crate3.wav");
const CKovoSoundFileName c_ExtraSound3("crate4.wav");

int CompareActorSettingsByName(const std::string& a_Key, CKovoActorSettings* const& a_Settings)
{
    return NaloCompareStringsNoCase(a_Key, a_Settings->GetName());
}

using SettingsList = CNaloSortedList<CKovoActorSettings*, std::string>;
SettingsList* g_SettingsList = nullptr;
bool g_CreatedList = false;

// Temporary readers: a missing key is written back with its default when
// the reader goes.
class CReader
{
public:
    CReader(const std::string& a_File, const char* a_Section) : m_File(a_File), m_Section(a_Section) {}
    void SetSection(const std::string& a_Section) { m_Section = a_Section; }
    bool Bool(const char* a_Key, int a_Default) { return Int(a_Key, a_Default) != 0; }
    int Int(const char* a_Key, int a_Default)
    {
        CNaloSetting setting(a_Key, m_Section, a_Default, m_File);
        return setting.GetInt();
    }
    float Float(const char* a_Key, float a_Default, float a_Minimum, float a_Maximum)
    {
        CNaloFloatSetting setting(a_Key, m_Section, a_Default, a_Minimum, a_Maximum, m_File);
        const float value = setting.GetFloat();
        // A value the setting refused still lies in range.
        return std::isfinite(value) ? std::fmin(std::fmax(value, a_Minimum), a_Maximum) : a_Default;
    }
    std::string Text(const char* a_Key, const std::string& a_Default)
    {
        CNaloSetting setting(a_Key, m_Section, a_Default, m_File);
        return setting.GetValue();
    }

private:
    std::string m_File;
    std::string m_Section;
};

void ReportAt(int a_Line, const std::string& a_Text)
{
    CKovoApplicationLink::Get().ReportErrorAt(__FILE__, a_Line, a_Text);
}

// An actor file name as the settings keep it: its base name with ".act".
std::string ActorFileName(const std::string& a_Value, const std::string& a_Default)
{
    const std::string base = CKovoActorSettings::BaseName(a_Value);
    return base.empty() ? a_Default : base + ".act";
}

bool PreloadSettings(const std::string& a_ActorName, CKovoActorPreloadSettings& a_Settings)
{
    if (CKovoActorSettings::BaseName(a_ActorName).empty())
        return false;
    CKovoActorSettings* settings = CKovoActorSettings::GetActorSettings(a_ActorName);
    a_Settings.m_Preload = settings->GetValues().m_ActorPreload;
    a_Settings.m_ActorDefName = settings->GetActorDefName();
    for (int i = 0; i < settings->GetNrParticleTypes(); ++i)
        a_Settings.m_ParticleTypeActorDefNames.push_back(settings->GetParticleType(i)->m_ActorDefName);
    return true;
}
} // namespace

std::string CKovoActorSettings::BaseName(const std::string& a_Name)
{
    // Only the last path part counts, whatever separators or drive it has.
    const size_t cut = a_Name.find_last_of("\\/:");
    std::string name = cut == std::string::npos ? a_Name : a_Name.substr(cut + 1);
    const size_t point = name.find_last_of('.');
    if (point != std::string::npos)
        name.erase(point);
    if (name.find_first_not_of(". ") == std::string::npos)
        return std::string();
    return name;
}

std::string CKovoActorSettings::SettingsFilePath(const std::string& a_Base)
{
    return ".\\actors\\" + a_Base + ".ini";
}

CKovoActorSettings* CKovoActorSettings::GetActorSettings(const std::string& a_Name)
{
    std::string key = BaseName(a_Name);
    if (key.empty())
    {
        // A name that leaves the folder or has no name part gets one file
        // of its own rather than a path outside the actors folder.
        ReportAt(__LINE__, NaloFormat("Invalid actor name '%s'", a_Name.c_str()));
        key = "invalid";
    }
    else if (key.size() > MAX_NAME_LENGTH)
    {
        // Its settings file could not be named on disk, and its default actor
        // file name would not fit a setting.
        ReportAt(__LINE__, NaloFormat("Actor name '%.60s...' is too long (%d characters, at most %d); "
                                      "it gets the settings of 'invalid'",
                                      key.c_str(), static_cast<int>(key.size()), static_cast<int>(MAX_NAME_LENGTH)));
        key = "invalid";
    }
    if (g_SettingsList == nullptr)
    {
        NALO_ASSERT(g_CreatedList == false);
        g_SettingsList = new SettingsList(CompareActorSettingsByName);
        g_CreatedList = true;
    }
    bool exist = false;
    int index = g_SettingsList->FindIndex(key, exist);
    if (exist)
        return (*g_SettingsList)[index];

    CKovoActorSettings* settings = new CKovoActorSettings(key);
    NALO_ASSERT(CompareActorSettingsByName(key, settings) == 1);
    g_SettingsList->Insert(key, settings);
    index = g_SettingsList->FindIndex(key, exist);
    NALO_ASSERT(exist);
    NALO_ASSERT((*g_SettingsList)[index] == settings);
    return settings;
}

void CKovoActorSettings::DeleteAll()
{
    if (g_SettingsList == nullptr)
        return;
    for (int i = 0; i < g_SettingsList->Count(); ++i)
        delete (*g_SettingsList)[i];
    delete g_SettingsList;
    g_SettingsList = nullptr;
    // The cache is made once per run; tests that start over reset it here.
    g_CreatedList = false;
}

void CKovoActorSettings::InstallPreloadHook()
{
    SetKovoActorPreloadSettingsHook(PreloadSettings);
}

CKovoActorSettings::CKovoActorSettings(const std::string& a_Name)
    : m_Name(a_Name), m_FilePath(SettingsFilePath(a_Name)), m_LastAnimateTime(KOVOTIME_NONE)
{
    Read();
}

CKovoActorSettings::~CKovoActorSettings() = default;

void CKovoActorSettings::Read()
{
    CKovoActorSettingsValues& v = m_Values;
    CReader r(m_FilePath, "Actor");
    v.m_ActorDefName = ActorFileName(r.Text("ActorDefName", m_Name + ".act"), m_Name + ".act");
    v.m_ActorDescription = r.Text("ActorDescription", "Enter a meaningful description here");
    v.m_ActorBlocksPlayer = r.Bool("ActorBlocksPlayer", 1);
    v.m_ActorCanBeShot = r.Bool("ActorCanBeShot", 1);
    v.m_ActorBlocksLOS = r.Bool("ActorBlocksLOS", 0);
    v.m_ActorScale = r.Float("ActorScale", 1.0f, 0.0f, 10.0f);

    r.SetSection("ActorLighting");
    v.m_ActorLightingUseSun = r.Bool("ActorLightingUseSun", 1);
    v.m_ActorLightingUseAmbient = r.Bool("ActorLightingUseAmbient", 1);
    v.m_ActorLightingOverrideAmbient = r.Bool("ActorLightingOverrideAmbient", 0);
    v.m_ActorLightingOverrideAmbientRed = r.Float("ActorLightingOverrideAmbientRed", 155.0f, 0.0f, 255.0f);
    v.m_ActorLightingOverrideAmbientGreen = r.Float("ActorLightingOverrideAmbientGreen", 155.0f, 0.0f, 255.0f);
    v.m_ActorLightingOverrideAmbientBlue = r.Float("ActorLightingOverrideAmbientBlue", 155.0f, 0.0f, 255.0f);
    v.m_ActorLightingSunIntensityFactor = r.Float("ActorLightingSunIntensityFactor", 1.0f, 0.0f, 10.0f);
    v.m_ActorLightingUseDefaultSun = r.Bool("ActorLightingUseDefaultSun", 0);
    v.m_ActorLightingUseDefaultSunOnly = r.Bool("ActorLightingUseDefaultSunOnly", 0);
    v.m_ActorLightingDefaultSunRed = r.Float("ActorLightingDefaultSunRed", 155.0f, 0.0f, 255.0f);
    v.m_ActorLightingDefaultSunGreen = r.Float("ActorLightingDefaultSunGreen", 155.0f, 0.0f, 255.0f);
    v.m_ActorLightingDefaultSunBlue = r.Float("ActorLightingDefaultSunBlue", 155.0f, 0.0f, 255.0f);
    v.m_ActorLightingDefaultSunNormalX = r.Float("ActorLightingDefaultSunNormalX", 0.0f, -1.0f, 1.0f);
    v.m_ActorLightingDefaultSunNormalY = r.Float("ActorLightingDefaultSunNormalY", 1.0f, -1.0f, 1.0f);
    v.m_ActorLightingDefaultSunNormalZ = r.Float("ActorLightingDefaultSunNormalZ", 0.0f, -1.0f, 1.0f);
    v.m_ActorLightingMaxNrDynLights = r.Int("ActorLightingMaxNrDynLights", 2);

    r.SetSection("Actor");
    v.m_ActorDestroyable = r.Bool("ActorDestroyable", 1);
    v.m_ActorMinDamage = r.Float("ActorMinDamage", 100.0f, 0.0f, 1000000.0f);
    v.m_ActorMaxDamage = r.Float("ActorMaxDamage", 100.0f, 0.0f, 1000000.0f);
    if (v.m_ActorMinDamage > v.m_ActorMaxDamage)
        ReportAt(__LINE__, NaloFormat("ActorMinDamage should be <= ActorMaxDamage in INI file %s", m_FilePath.c_str()));
    v.m_ActorPreload = r.Bool("ActorPreload", 0);
    v.m_ActorPreloadParticles = r.Bool("ActorPreloadParticles", 0);
    v.m_ActorNrParticleTypes = r.Int("ActorNrParticleTypes", 0);
    v.m_ActorInitialRotationX = r.Float("ActorInitialRotationX", -90.0f, -360.0f, 360.0f);
    v.m_ActorInitialRotationY = r.Float("ActorInitialRotationY", 0.0f, -360.0f, 360.0f);
    v.m_ActorInitialRotationZ = r.Float("ActorInitialRotationZ", 0.0f, -360.0f, 360.0f);
    v.m_ActorRotationSpeedX = r.Float("ActorRotationSpeedX", 0.0f, -1000.0f, 1000.0f) * c_DegreesToRadians;
    v.m_ActorRotationSpeedY = r.Float("ActorRotationSpeedY", 0.0f, -1000.0f, 1000.0f) * c_DegreesToRadians;
    v.m_ActorRotationSpeedZ = r.Float("ActorRotationSpeedZ", 0.0f, -1000.0f, 1000.0f) * c_DegreesToRadians;

    r.SetSection("ActorLightAnimation");
    v.m_AnimateColorEndRed = r.Float("AnimateColorEndRed", 255.0f, 0.0f, 255.0f);
    v.m_AnimateColorEndGreen = r.Float("AnimateColorEndGreen", 90.0f, 0.0f, 255.0f);
    v.m_AnimateColorEndBlue = r.Float("AnimateColorEndBlue", 90.0f, 0.0f, 255.0f);
    v.m_AnimateColorStartRed = r.Float("AnimateColorStartRed", 90.0f, 0.0f, 255.0f);
    v.m_AnimateColorStartGreen = r.Float("AnimateColorStartGreen", 90.0f, 0.0f, 255.0f);
    v.m_AnimateColorStartBlue = r.Float("AnimateColorStartBlue", 255.0f, 0.0f, 255.0f);
    v.m_AnimateColorString = r.Text("AnimateColorString", "adhkruxurkhd");
    v.m_AnimateColorTimeSeconds = r.Float("AnimateColorTimeSeconds", 2.0f, 0.0f, 100.0f);
    v.m_AnimateColorEnabled = r.Bool("AnimateColorEnabled", 0);

    r.SetSection("Explosion");
    v.m_ExplodeDamagePercentage = r.Float("ExplodeDamagePercentage", 25.0f, 0.0f, 100.0f);
    v.m_ExplodeSizePercentage = r.Float("ExplodeSizePercentage", 25.0f, 0.0f, 100.0f);
    v.m_ExplodeNrExplosions = r.Float("ExplodeNrExplosions", 1.0f, 0.0f, 25.0f);
    v.m_ExplodeElectric = r.Bool("ExplodeElectric", 0);
    v.m_ExplodeSmokeOnly = r.Bool("ExplodeSmokeOnly", 0);
    v.m_ExplodeGreen = r.Bool("ExplodeGreen", 0);
    v.m_ExplodeParticleFallSoundType = r.Int("ExplodeParticleFallSoundType", 0);
    if (v.m_ExplodeParticleFallSoundType < 0 || v.m_ExplodeParticleFallSoundType > 3)
    {
        ReportAt(__LINE__, NaloFormat("ExplodeParticleFallSoundType out of range (%d..%d)in INI file %s", 0, 3,
                                      m_FilePath.c_str()));
        v.m_ExplodeParticleFallSoundType = 0;
    }
    v.m_ExplodeParticleFallSoundDelaySeconds = r.Float("ExplodeParticleFallSoundDelaySeconds", 0.5f, 0.0f, 25.0f);
    v.m_ExplodeExtraSoundType = r.Int("ExplodeExtraSoundType", 0);
    if (v.m_ExplodeExtraSoundType < 0 || v.m_ExplodeExtraSoundType > 3)
    {
        ReportAt(__LINE__,
                 NaloFormat("ExplodeExtraSoundType out of range (%d..%d)in INI file %s", 0, 3, m_FilePath.c_str()));
        v.m_ExplodeExtraSoundType = 0;
    }
    v.m_ExplodeExtraSoundDelaySeconds = r.Float("ExplodeExtraSoundDelaySeconds", 0.5f, 0.0f, 25.0f);

    r.SetSection("Particle");
    v.m_ParticleGravity = r.Float("ParticleGravity", 9.8f, 0.0f, 100.0f);
    v.m_ParticleMustFade = r.Bool("ParticleMustFade", 1);
    v.m_ParticleTestCollision = r.Bool("ParticleTestCollision", 1);
    v.m_ParticleMustRotate = r.Bool("ParticleMustRotate", 1);
    v.m_ParticleRotationSpeed = r.Float("ParticleRotationSpeed", 100.0f, 0.0f, 10000.0f);
    v.m_ParticleSizeX = r.Float("ParticleSizeX", 15.0f, 0.0f, 1000.0f);
    v.m_ParticleSizeY = r.Float("ParticleSizeY", 15.0f, 0.0f, 1000.0f);
    v.m_ParticleSizeZ = r.Float("ParticleSizeZ", 15.0f, 0.0f, 1000.0f);
    v.m_ParticleFloorOffset = r.Float("ParticleFloorOffset", 5.0f, 0.0f, 1000.0f);
    v.m_ParticleMinLifeTimeSeconds = r.Float("ParticleMinLifeTimeSeconds", 3.0f, 0.0f, 3600.0f);
    v.m_ParticleMaxLifeTimeSeconds = r.Float("ParticleMaxLifeTimeSeconds", 4.0f, 0.0f, 3600.0f);
    if (v.m_ParticleMinLifeTimeSeconds > v.m_ParticleMaxLifeTimeSeconds)
        ReportAt(__LINE__, NaloFormat("ParticleMinLifeTimeSeconds should be <= ParticleMaxLifeTimeSeconds in INI file %s",
                                      m_FilePath.c_str()));
    v.m_ParticleElasticity = r.Float("ParticleElasticity", 1.6f, 0.0f, 10.0f);
    v.m_ParticleFriction = r.Float("ParticleFriction", 0.8f, 0.0f, 1.0f);
    v.m_ParticleAirFriction = r.Float("ParticleAirFriction", 1.0f, 0.0f, 1.0f);

    // A hostile count would make the file grow without end: more sections
    // than an actor can sensibly throw are not read.
    constexpr int c_MaxParticleTypes = 64;
    int count = v.m_ActorNrParticleTypes;
    if (count > c_MaxParticleTypes)
    {
        ReportAt(__LINE__, NaloFormat("ActorNrParticleTypes out of range (%d..%d)in INI file %s", 0, c_MaxParticleTypes,
                                      m_FilePath.c_str()));
        count = c_MaxParticleTypes;
    }
    for (int i = 1; i <= count; ++i)
    {
        r.SetSection(NaloFormat("ParticleType%d", i));
        auto contents = std::make_unique<CKovoActorContents>();
        contents->m_ActorDefName = ActorFileName(r.Text("ActorDefName", "particle.act"), "particle.act");
        contents->m_MinNr = r.Int("MinNr", 5);
        contents->m_MaxNr = r.Int("MaxNr", 10);
        contents->m_MinVelocity = r.Float("MinVelocity", 120.0f, 0.0f, 1000.0f);
        contents->m_MaxVelocity = r.Float("MaxVelocity", 150.0f, 0.0f, 1000.0f);
        m_Contents.push_back(std::move(contents));
    }
}

CKovoActorContents* CKovoActorSettings::GetParticleType(int a_Index) const
{
    NALO_ASSERT(a_Index >= 0 && a_Index < GetNrParticleTypes());
    return m_Contents[static_cast<size_t>(a_Index)].get();
}

namespace
{
const CKovoSoundFileName& SoundOfType(int a_Type, const CKovoSoundFileName& a_1, const CKovoSoundFileName& a_2,
                                      const CKovoSoundFileName& a_3)
{
    switch (a_Type)
    {
    case 1:
        return a_1;
    case 2:
        return a_2;
    case 3:
        return a_3;
    default:
        NALO_ASSERT(false);
        return a_1;
    }
}
} // namespace

const CKovoSoundFileName& CKovoActorSettings::GetParticleFallSound() const
{
    return SoundOfType(m_Values.m_ExplodeParticleFallSoundType, c_FallSound1, c_FallSound2, c_FallSound3);
}

const CKovoSoundFileName& CKovoActorSettings::GetExtraSound() const
{
    return SoundOfType(m_Values.m_ExplodeExtraSoundType, c_ExtraSound1, c_ExtraSound2, c_ExtraSound3);
}

void CKovoActorSettings::AnimateColor(int a_Now, int a_Elapsed)
{
    CKovoActorSettingsValues& v = m_Values;
    if (!v.m_AnimateColorEnabled)
        return;
    // The interpolator gives every letter at least one millisecond, so a
    // time of 0 or one too short for its letters still has a step.
    if (!m_Interpolator)
        m_Interpolator.reset(CreateInterpolator(1, v.m_AnimateColorString, v.m_AnimateColorTimeSeconds));
    if (a_Now == m_LastAnimateTime)
        return;
    m_LastAnimateTime = a_Now;
    const float value = m_Interpolator->GetValueAndAdvance(a_Elapsed);
    v.m_ActorLightingOverrideAmbientRed = v.m_AnimateColorStartRed + value * (v.m_AnimateColorEndRed - v.m_AnimateColorStartRed);
    v.m_ActorLightingOverrideAmbientGreen =
        v.m_AnimateColorStartGreen + value * (v.m_AnimateColorEndGreen - v.m_AnimateColorStartGreen);
    v.m_ActorLightingOverrideAmbientBlue =
        v.m_AnimateColorStartBlue + value * (v.m_AnimateColorEndBlue - v.m_AnimateColorStartBlue);
}
