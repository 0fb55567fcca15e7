#include "KovoActorSettings.h"

#include "KovoActorPreloadSettings.h"
#include "KovoApplicationLink.h"
#include "KovoClock.h"
#include "KovoInterpolator.h"
#include "KovoSoundFileName.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloIniFileSystem.h"
#include "NaloReportError.h"
#include "NaloSetting.h"
#include "NaloSortedList.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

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

// Reads the keys of one file from its parsed copy, as settings of those
// names and defaults would: a text is cut to a setting's length, an
// integer clamped, a float that is no number or out of its range reported
// and replaced. What the file lacks (or holds refused) is written back in
// one write per section when the reader is done, in the order one write a
// key would have made, so the file's text is the same. Without a setting
// object per key, a file of sixty-odd keys costs no setting, path or text
// copy per key.
class CReader
{
public:
    explicit CReader(const std::string& a_File)
        : m_File(a_File), m_Parsed(CNaloIniFileSystem::Instance()->GetFile(NaloIniFullPath(a_File)))
    {
    }
    void SetSection(const char* a_Section)
    {
        if (a_Section != m_SectionName)
        {
            m_SectionName = a_Section;
            m_Section.assign(a_Section);
            m_Found = m_Parsed->FindSection(m_Section);
        }
    }
    void SetSection(const std::string& a_Section)
    {
        m_SectionName = nullptr;
        m_Section = a_Section;
        m_Found = m_Parsed->FindSection(m_Section);
    }
    bool Bool(const char* a_Key, int a_Default) { return Int(a_Key, a_Default) != 0; }
    int Int(const char* a_Key, int a_Default)
    {
        const std::string* text = Find(a_Key);
        if (text == nullptr)
        {
            Pending(a_Key, std::to_string(a_Default));
            return a_Default;
        }
        // As atoi: blanks, a sign and digits, no digits read as 0; clamped.
        const long long value = std::strtoll(text->c_str(), nullptr, 10);
        return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
    }
    float Float(const char* a_Key, float a_Default, float a_Minimum, float a_Maximum)
    {
        const std::string* text = Find(a_Key);
        bool failed = text == nullptr;
        const float value = failed ? 0.0f : CNaloSetting::ParseFloat(*text, failed);
        if (failed)
        {
            if (text != nullptr)
                NaloReportErrorAt(__FILE__, __LINE__,
                                  NaloFormat("Invalid floating point number for setting %s, in section %s, in file %s",
                                             a_Key, m_Section.c_str(), m_File.c_str()));
            return Written(a_Key, a_Default);
        }
        if (value >= a_Minimum && value <= a_Maximum)
            return value;
        const float corrected = value < a_Minimum ? a_Minimum : a_Maximum;
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("Value out of range ( min: %f <= value: [%s] <= max: %f ) for setting %s, in "
                                     "section %s, in file %s",
                                     static_cast<double>(a_Minimum), text->c_str(), static_cast<double>(a_Maximum),
                                     a_Key, m_Section.c_str(), m_File.c_str()));
        return Written(a_Key, corrected);
    }
    std::string Text(const char* a_Key, const std::string& a_Default)
    {
        if (const std::string* text = Find(a_Key))
            return *text;
        Pending(a_Key, a_Default);
        return a_Default;
    }
    // Writes what the file lacked. A key written to a section the file
    // holds goes to that section's end, to a new one at the file's end:
    // sections in the order of their first key, each with its keys in
    // order, give the text of the writes one by one.
    void WritePending()
    {
        for (const auto& [section, values] : m_Pending)
            CNaloSetting::WriteValues(m_File, section, values);
        m_Pending.clear();
    }

private:
    // The key's text in the file, cut to a setting's length; null when the
    // file lacks it.
    const std::string* Find(const char* a_Key)
    {
        m_Key.assign(a_Key);
        const CNaloIniSetting* entry = m_Found != nullptr ? m_Found->FindSetting(m_Key) : nullptr;
        if (entry == nullptr)
            return nullptr;
        const std::string& value = entry->GetValue();
        if (value.size() <= static_cast<size_t>(CNaloSetting::MAX_LENGTH))
            return &value;
        m_Cut.assign(value, 0, CNaloSetting::MAX_LENGTH);
        return &m_Cut;
    }
    // A float goes to the file as "%f" and is read back from that text.
    float Written(const char* a_Key, float a_Value)
    {
        const std::string text = NaloFormat("%f", static_cast<double>(a_Value));
        Pending(a_Key, text);
        bool failed = false;
        return CNaloSetting::ParseFloat(text, failed);
    }
    void Pending(const char* a_Key, const std::string& a_Value)
    {
        // Keys come in runs of one section: look further only on a change.
        if (m_Current >= m_Pending.size() || m_Pending[m_Current].first != m_Section)
        {
            m_Current = 0;
            while (m_Current < m_Pending.size() && m_Pending[m_Current].first != m_Section)
                ++m_Current;
            if (m_Current == m_Pending.size())
                m_Pending.emplace_back(m_Section, std::vector<std::pair<std::string, std::string>>());
        }
        m_Pending[m_Current].second.emplace_back(a_Key, a_Value);
    }

    const std::string& m_File;
    CNaloIniFile* m_Parsed;
    const char* m_SectionName = nullptr;
    std::string m_Section;
    const CNaloIniSection* m_Found = nullptr;
    std::string m_Key;
    std::string m_Cut;
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> m_Pending;
    size_t m_Current = 0;
};

// One key of the file: where its value goes and its default (and range,
// for floats). Read in table order, which is also the order in which a new
// file gets its keys.
using Values = CKovoActorSettingsValues;
struct CActorKey
{
    const char* m_Section;
    const char* m_Name;
    std::variant<bool Values::*, int Values::*, float Values::*, std::string Values::*> m_Value;
    float m_Default = 0.0f; // bools and ints: 0, 1 or a small count
    float m_Minimum = 0.0f;
    float m_Maximum = 0.0f;
    float m_Scale = 1.0f;   // rotation speeds: degrees in the file, radians kept
    const char* m_Text = "";
};

// One loop for every key rather than a call site per key: a read takes the
// same few paths whichever keys the file holds.
void ReadKeys(CReader& a_Reader, Values& a_Values, std::span<const CActorKey> a_Keys)
{
    for (const CActorKey& key : a_Keys)
    {
        a_Reader.SetSection(key.m_Section);
        std::visit(
            [&](auto a_Member) {
                auto& value = a_Values.*a_Member;
                using T = std::remove_reference_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>)
                    value = a_Reader.Bool(key.m_Name, static_cast<int>(key.m_Default));
                else if constexpr (std::is_same_v<T, int>)
                    value = a_Reader.Int(key.m_Name, static_cast<int>(key.m_Default));
                else if constexpr (std::is_same_v<T, float>)
                    value = a_Reader.Float(key.m_Name, key.m_Default, key.m_Minimum, key.m_Maximum) * key.m_Scale;
                else
                    value = a_Reader.Text(key.m_Name, key.m_Text);
            },
            key.m_Value);
    }
}

constexpr const char* c_Actor = "Actor";
constexpr const char* c_Lighting = "ActorLighting";
constexpr const char* c_Animation = "ActorLightAnimation";
constexpr const char* c_Explosion = "Explosion";
constexpr const char* c_Particle = "Particle";

// ActorDefName comes first, read on its own: its default is the actor's name.
const CActorKey c_KeysToDamage[] = {
    {c_Actor, "ActorDescription", &Values::m_ActorDescription, 0, 0, 0, 1, "Enter a meaningful description here"},
    {c_Actor, "ActorBlocksPlayer", &Values::m_ActorBlocksPlayer, 1},
    {c_Actor, "ActorCanBeShot", &Values::m_ActorCanBeShot, 1},
    {c_Actor, "ActorBlocksLOS", &Values::m_ActorBlocksLOS, 0},
    {c_Actor, "ActorScale", &Values::m_ActorScale, 1, 0, 10},
    {c_Lighting, "ActorLightingUseSun", &Values::m_ActorLightingUseSun, 1},
    {c_Lighting, "ActorLightingUseAmbient", &Values::m_ActorLightingUseAmbient, 1},
    {c_Lighting, "ActorLightingOverrideAmbient", &Values::m_ActorLightingOverrideAmbient, 0},
    {c_Lighting, "ActorLightingOverrideAmbientRed", &Values::m_ActorLightingOverrideAmbientRed, 155, 0, 255},
    {c_Lighting, "ActorLightingOverrideAmbientGreen", &Values::m_ActorLightingOverrideAmbientGreen, 155, 0, 255},
    {c_Lighting, "ActorLightingOverrideAmbientBlue", &Values::m_ActorLightingOverrideAmbientBlue, 155, 0, 255},
    {c_Lighting, "ActorLightingSunIntensityFactor", &Values::m_ActorLightingSunIntensityFactor, 1, 0, 10},
    {c_Lighting, "ActorLightingUseDefaultSun", &Values::m_ActorLightingUseDefaultSun, 0},
    {c_Lighting, "ActorLightingUseDefaultSunOnly", &Values::m_ActorLightingUseDefaultSunOnly, 0},
    {c_Lighting, "ActorLightingDefaultSunRed", &Values::m_ActorLightingDefaultSunRed, 155, 0, 255},
    {c_Lighting, "ActorLightingDefaultSunGreen", &Values::m_ActorLightingDefaultSunGreen, 155, 0, 255},
    {c_Lighting, "ActorLightingDefaultSunBlue", &Values::m_ActorLightingDefaultSunBlue, 155, 0, 255},
    {c_Lighting, "ActorLightingDefaultSunNormalX", &Values::m_ActorLightingDefaultSunNormalX, 0, -1, 1},
    {c_Lighting, "ActorLightingDefaultSunNormalY", &Values::m_ActorLightingDefaultSunNormalY, 1, -1, 1},
    {c_Lighting, "ActorLightingDefaultSunNormalZ", &Values::m_ActorLightingDefaultSunNormalZ, 0, -1, 1},
    {c_Lighting, "ActorLightingMaxNrDynLights", &Values::m_ActorLightingMaxNrDynLights, 2},
    {c_Actor, "ActorDestroyable", &Values::m_ActorDestroyable, 1},
    {c_Actor, "ActorMinDamage", &Values::m_ActorMinDamage, 100, 0, 1000000},
    {c_Actor, "ActorMaxDamage", &Values::m_ActorMaxDamage, 100, 0, 1000000},
};

const CActorKey c_KeysToFallSound[] = {
    {c_Actor, "ActorPreload", &Values::m_ActorPreload, 0},
    {c_Actor, "ActorPreloadParticles", &Values::m_ActorPreloadParticles, 0},
    {c_Actor, "ActorNrParticleTypes", &Values::m_ActorNrParticleTypes, 0},
    {c_Actor, "ActorInitialRotationX", &Values::m_ActorInitialRotationX, -90, -360, 360},
    {c_Actor, "ActorInitialRotationY", &Values::m_ActorInitialRotationY, 0, -360, 360},
    {c_Actor, "ActorInitialRotationZ", &Values::m_ActorInitialRotationZ, 0, -360, 360},
    {c_Actor, "ActorRotationSpeedX", &Values::m_ActorRotationSpeedX, 0, -1000, 1000, c_DegreesToRadians},
    {c_Actor, "ActorRotationSpeedY", &Values::m_ActorRotationSpeedY, 0, -1000, 1000, c_DegreesToRadians},
    {c_Actor, "ActorRotationSpeedZ", &Values::m_ActorRotationSpeedZ, 0, -1000, 1000, c_DegreesToRadians},
    {c_Animation, "AnimateColorEndRed", &Values::m_AnimateColorEndRed, 255, 0, 255},
    {c_Animation, "AnimateColorEndGreen", &Values::m_AnimateColorEndGreen, 90, 0, 255},
    {c_Animation, "AnimateColorEndBlue", &Values::m_AnimateColorEndBlue, 90, 0, 255},
    {c_Animation, "AnimateColorStartRed", &Values::m_AnimateColorStartRed, 90, 0, 255},
    {c_Animation, "AnimateColorStartGreen", &Values::m_AnimateColorStartGreen, 90, 0, 255},
    {c_Animation, "AnimateColorStartBlue", &Values::m_AnimateColorStartBlue, 255, 0, 255},
    {c_Animation, "AnimateColorString", &Values::m_AnimateColorString, 0, 0, 0, 1, "adhkruxurkhd"},
    {c_Animation, "AnimateColorTimeSeconds", &Values::m_AnimateColorTimeSeconds, 2, 0, 100},
    {c_Animation, "AnimateColorEnabled", &Values::m_AnimateColorEnabled, 0},
    {c_Explosion, "ExplodeDamagePercentage", &Values::m_ExplodeDamagePercentage, 25, 0, 100},
    {c_Explosion, "ExplodeSizePercentage", &Values::m_ExplodeSizePercentage, 25, 0, 100},
    {c_Explosion, "ExplodeNrExplosions", &Values::m_ExplodeNrExplosions, 1, 0, 25},
    {c_Explosion, "ExplodeElectric", &Values::m_ExplodeElectric, 0},
    {c_Explosion, "ExplodeSmokeOnly", &Values::m_ExplodeSmokeOnly, 0},
    {c_Explosion, "ExplodeGreen", &Values::m_ExplodeGreen, 0},
    {c_Explosion, "ExplodeParticleFallSoundType", &Values::m_ExplodeParticleFallSoundType, 0},
};

const CActorKey c_KeysToExtraSound[] = {
    {c_Explosion, "ExplodeParticleFallSoundDelaySeconds", &Values::m_ExplodeParticleFallSoundDelaySeconds, 0.5f, 0, 25},
    {c_Explosion, "ExplodeExtraSoundType", &Values::m_ExplodeExtraSoundType, 0},
};

const CActorKey c_KeysToLifeTime[] = {
    {c_Explosion, "ExplodeExtraSoundDelaySeconds", &Values::m_ExplodeExtraSoundDelaySeconds, 0.5f, 0, 25},
    {c_Particle, "ParticleGravity", &Values::m_ParticleGravity, 9.8f, 0, 100},
    {c_Particle, "ParticleMustFade", &Values::m_ParticleMustFade, 1},
    {c_Particle, "ParticleTestCollision", &Values::m_ParticleTestCollision, 1},
    {c_Particle, "ParticleMustRotate", &Values::m_ParticleMustRotate, 1},
    {c_Particle, "ParticleRotationSpeed", &Values::m_ParticleRotationSpeed, 100, 0, 10000},
    {c_Particle, "ParticleSizeX", &Values::m_ParticleSizeX, 15, 0, 1000},
    {c_Particle, "ParticleSizeY", &Values::m_ParticleSizeY, 15, 0, 1000},
    {c_Particle, "ParticleSizeZ", &Values::m_ParticleSizeZ, 15, 0, 1000},
    {c_Particle, "ParticleFloorOffset", &Values::m_ParticleFloorOffset, 5, 0, 1000},
    {c_Particle, "ParticleMinLifeTimeSeconds", &Values::m_ParticleMinLifeTimeSeconds, 3, 0, 3600},
    {c_Particle, "ParticleMaxLifeTimeSeconds", &Values::m_ParticleMaxLifeTimeSeconds, 4, 0, 3600},
};

const CActorKey c_KeysToEnd[] = {
    {c_Particle, "ParticleElasticity", &Values::m_ParticleElasticity, 1.6f, 0, 10},
    {c_Particle, "ParticleFriction", &Values::m_ParticleFriction, 0.8f, 0, 1},
    {c_Particle, "ParticleAirFriction", &Values::m_ParticleAirFriction, 1, 0, 1},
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
    // The settings live as long as the run's settings cache.
    a_Settings.m_ResolveParticleType = [settings](size_t a_Index) {
        if (a_Index < static_cast<size_t>(settings->GetNrParticleTypes()))
            settings->GetParticleType(static_cast<int>(a_Index))->GetActorDef();
    };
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
    CReader r(m_FilePath);
    r.SetSection(c_Actor);
    v.m_ActorDefName = ActorFileName(r.Text("ActorDefName", m_Name + ".act"), m_Name + ".act");
    ReadKeys(r, v, c_KeysToDamage);
    if (v.m_ActorMinDamage > v.m_ActorMaxDamage)
        ReportAt(__LINE__, NaloFormat("ActorMinDamage should be <= ActorMaxDamage in INI file %s", m_FilePath.c_str()));
    ReadKeys(r, v, c_KeysToFallSound);
    if (v.m_ExplodeParticleFallSoundType < 0 || v.m_ExplodeParticleFallSoundType > 3)
    {
        ReportAt(__LINE__, NaloFormat("ExplodeParticleFallSoundType out of range (%d..%d)in INI file %s", 0, 3,
                                      m_FilePath.c_str()));
        v.m_ExplodeParticleFallSoundType = 0;
    }
    ReadKeys(r, v, c_KeysToExtraSound);
    if (v.m_ExplodeExtraSoundType < 0 || v.m_ExplodeExtraSoundType > 3)
    {
        ReportAt(__LINE__,
                 NaloFormat("ExplodeExtraSoundType out of range (%d..%d)in INI file %s", 0, 3, m_FilePath.c_str()));
        v.m_ExplodeExtraSoundType = 0;
    }
    ReadKeys(r, v, c_KeysToLifeTime);
    if (v.m_ParticleMinLifeTimeSeconds > v.m_ParticleMaxLifeTimeSeconds)
        ReportAt(__LINE__, NaloFormat("ParticleMinLifeTimeSeconds should be <= ParticleMaxLifeTimeSeconds in INI file %s",
                                      m_FilePath.c_str()));
    ReadKeys(r, v, c_KeysToEnd);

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
    r.WritePending();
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
