// The sub-level's play statistics: counted per visit, reported only once the
// sub-level is completed, saved when the game leaves it completed.
#include "KovoSubLevel.h"

#include "KovoClock.h"
#include "KovoGameLink.h"
#include "KovoSubLevelSettings.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloSetting.h"

namespace
{
// The sub-level's totals in the game's file, made for each use.
int32_t ReadGameTotal(const char* a_Key, const std::string& a_Section)
{
    CNaloSetting setting(a_Key, a_Section, 0, GetGameIniFileName());
    return setting.GetInt();
}
} // namespace

CKovoSubLevelSettings& CKovoSubLevel::GetSubLevelSettings()
{
    if (m_SubLevelSettings == nullptr)
        m_SubLevelSettings = CKovoGameLink::Exists() ? CKovoGameLink::Get().CreateSubLevelSettings(m_Name)
                                                     : std::make_unique<CKovoSubLevelSettings>(m_Name);
    NALO_ASSERT(m_SubLevelSettings != nullptr);
    return *m_SubLevelSettings;
}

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
    a_Total = a_Found = 0;
    CKovoSubLevelSettings& settings = GetSubLevelSettings();
    if (!settings.GetCompleted())
        return;
    if (m_NrSecrets != 0)
    {
        a_Total = m_NrSecrets;
        a_Found = m_SecretsFound;
        return;
    }
    a_Total = ReadGameTotal("NrSecrets", m_Name);
    a_Found = settings.GetSecretsFound();
}

void CKovoSubLevel::GetGrobbers(int32_t& a_Total, int32_t& a_Killed)
{
    a_Total = a_Killed = 0;
    CKovoSubLevelSettings& settings = GetSubLevelSettings();
    if (!settings.GetCompleted())
        return;
    if (m_NrGrobbers != 0)
    {
        a_Total = m_NrGrobbers;
        a_Killed = m_EnemiesKilled;
        return;
    }
    a_Total = ReadGameTotal("NrGrobbers", m_Name);
    a_Killed = settings.GetEnemiesKilled();
}

void CKovoSubLevel::GetShots(int32_t& a_Fired, int32_t& a_Hit)
{
    a_Fired = a_Hit = 0;
    CKovoSubLevelSettings& settings = GetSubLevelSettings();
    if (!settings.GetCompleted())
        return;
    if (m_ShotsTotal != 0)
    {
        a_Fired = m_ShotsTotal;
        a_Hit = m_ShotsHit;
        return;
    }
    a_Fired = settings.GetShotsTotal();
    a_Hit = settings.GetShotsHit();
}

void CKovoSubLevel::SaveCounts()
{
    CKovoSubLevelSettings& settings = GetSubLevelSettings();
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
