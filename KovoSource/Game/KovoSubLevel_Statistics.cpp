// The sub-level's play statistics: counted per visit, reported only once the
// sub-level is completed, saved when the game leaves it completed.
#include "KovoSubLevel.h"

#include "KovoClock.h"
#include "KovoGameLink.h"
#include "KovoSubLevelSettings.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloSetting.h"

#include <functional>
#include <tuple>
#include <utility>

namespace
{
// The sub-level's totals in the game's file, made for each use.
int32_t ReadGameTotal(const char* a_Key, const std::string& a_Section)
{
    // A missing key reads as zero.
    CNaloSetting setting(a_Key, a_Section, 0, GetGameIniFileName());
    return setting.GetInt();
}
} // namespace

// Created on first use, by the game link when one exists, else as plain settings under the
// sub-level's name; later calls return the same object.
CKovoSubLevelSettings& CKovoSubLevel::GetSubLevelSettings()
{
    if (m_SubLevelSettings == nullptr)
        m_SubLevelSettings = CKovoGameLink::Exists() ? CKovoGameLink::Get().CreateSubLevelSettings(m_Name)
                                                     : std::make_unique<CKovoSubLevelSettings>(m_Name);
    NALO_ASSERT(m_SubLevelSettings != nullptr);
    return *m_SubLevelSettings;
}

// Counts only for a completed sub-level. With no frame timed this visit (first time -1), the
// stored value is returned. Otherwise it is the CKovoClock::TimeDiff between the last and first
// frame times of this visit, or 0 while no last time is set.
int32_t CKovoSubLevel::GetTimePlayed()
{
    CKovoSubLevelSettings& settings = GetSubLevelSettings();
    if (!settings.GetCompleted())
        return 0;
    if (m_FirstFrameCallTime == -1)
        return settings.GetTimePlayedSeconds();
    NALO_ASSERT(m_FirstFrameCallTime <= m_LastFrameCallTime);
    if (m_LastFrameCallTime == -1)
        return 0;
    return CKovoClock::TimeDiff(m_LastFrameCallTime, m_FirstFrameCallTime);
}

void CKovoSubLevel::GetSecrets(int32_t& a_Total, int32_t& a_Found)
{
    // The total comes from the game's file under the sub-level's name; the found count comes from
    // the sub-level settings.
    ReadBackCounts(m_NrSecrets, m_SecretsFound, a_Total, a_Found, [this](CKovoSubLevelSettings& a_Settings) {
        return std::make_pair(ReadGameTotal("NrSecrets", m_Name), a_Settings.GetSecretsFound());
    });
}

void CKovoSubLevel::GetGrobbers(int32_t& a_Total, int32_t& a_Killed)
{
    // Same split as the secrets: the total from the game's file, the killed count from the
    // settings.
    ReadBackCounts(m_NrGrobbers, m_EnemiesKilled, a_Total, a_Killed, [this](CKovoSubLevelSettings& a_Settings) {
        return std::make_pair(ReadGameTotal("NrGrobbers", m_Name), a_Settings.GetEnemiesKilled());
    });
}

void CKovoSubLevel::GetShots(int32_t& a_Fired, int32_t& a_Hit)
{
    // Both shot counts come from the sub-level settings.
    ReadBackCounts(m_ShotsTotal, m_ShotsHit, a_Fired, a_Hit, [](CKovoSubLevelSettings& a_Settings) {
        return std::make_pair(a_Settings.GetShotsTotal(), a_Settings.GetShotsHit());
    });
}

// Shared read-back for the three pairs. Both outputs are zero unless the sub-level is completed. A
// non-zero first live value then gives the live pair; otherwise a_Stored supplies the saved pair.
// So once SaveCounts has zeroed m_NrSecrets, GetSecrets returns the saved values.
void CKovoSubLevel::ReadBackCounts(int32_t a_First, int32_t a_Second, int32_t& a_OutFirst, int32_t& a_OutSecond,
                                   const std::function<std::pair<int32_t, int32_t>(CKovoSubLevelSettings&)>& a_Stored)
{
    a_OutFirst = a_OutSecond = 0;
    CKovoSubLevelSettings& settings = GetSubLevelSettings();
    if (!settings.GetCompleted())
        return;
    if (a_First != 0)
    {
        a_OutFirst = a_First;
        a_OutSecond = a_Second;
        return;
    }
    std::tie(a_OutFirst, a_OutSecond) = a_Stored(settings);
}

// Writes this visit's counts, then zeroes the live counters and frame times so ReadBackCounts
// falls back to the stored values. The totals go to the game's file; the rest go to the sub-level
// settings.
void CKovoSubLevel::SaveCounts()
{
    CKovoSubLevelSettings& settings = GetSubLevelSettings();
    // GetTimePlayed runs before the frame times are reset, since it reads them; for an uncompleted
    // sub-level it stores 0.
    settings.SetTimePlayedSeconds(GetTimePlayed());
    settings.SetSecretsFound(m_SecretsFound);
    CNaloSetting nrSecrets("NrSecrets", m_Name, 0, GetGameIniFileName());
    nrSecrets.SetValue(NaloFormat("%d", m_NrSecrets));
    settings.SetEnemiesKilled(m_EnemiesKilled);
    CNaloSetting nrGrobbers("NrGrobbers", m_Name, 0, GetGameIniFileName());
    nrGrobbers.SetValue(NaloFormat("%d", m_NrGrobbers));
    settings.SetShotsTotal(m_ShotsTotal);
    settings.SetShotsHit(m_ShotsHit);
    settings.Save();
    nrSecrets.WriteToIniFile();
    nrGrobbers.WriteToIniFile();
    m_NrSecrets = m_SecretsFound = m_NrGrobbers = m_EnemiesKilled = m_ShotsTotal = m_ShotsHit = 0;
    m_FirstFrameCallTime = m_LastFrameCallTime = -1;
}
