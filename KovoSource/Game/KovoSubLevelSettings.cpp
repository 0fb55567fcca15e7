// The sub-level's progress in the player's file.
#include "KovoSubLevelSettings.h"

#include "KovoClock.h"
#include "KovoPlayerProfile.h"

#include "NaloFormat.h"

// Holds one sub-level's saved progress, each value tied to a key in that sub-level's section of
// the player's file. Setters format integers with %d and floats with %f and keep the text in
// memory until Save writes it. Play time arrives in ms, is stored as seconds and is read back in
// ms. Health and play time are float settings declared with ranges 0 to 10000 and 0 to 36000, with
// Health defaulting to 100.
CKovoSubLevelSettings::CKovoSubLevelSettings(const std::string& a_SubLevelName)
    : m_Section(a_SubLevelName),
      m_Completed("Completed", a_SubLevelName, "", GetPlayerIniFileName()),
      m_SecretsFound("SecretsFound", a_SubLevelName, "", GetPlayerIniFileName()),
      m_EnemiesKilled("EnemiesKilled", a_SubLevelName, "", GetPlayerIniFileName()),
      m_TimePlayedSeconds("TimePlayedSeconds", a_SubLevelName, 0.0f, 0.0f, 36000.0f, GetPlayerIniFileName()),
      m_ShotsTotal("ShotsTotal", a_SubLevelName, "", GetPlayerIniFileName()),
      m_ShotsHit("ShotsHit", a_SubLevelName, "", GetPlayerIniFileName()),
      m_Health("Health", a_SubLevelName, 100.0f, 0.0f, 10000.0f, GetPlayerIniFileName())
{
}

CKovoSubLevelSettings::~CKovoSubLevelSettings() = default;

void CKovoSubLevelSettings::Save()
{
    m_Completed.WriteToIniFile();
    m_EnemiesKilled.WriteToIniFile();
    m_SecretsFound.WriteToIniFile();
    m_TimePlayedSeconds.WriteToIniFile();
    m_Health.WriteToIniFile();
}

void CKovoSubLevelSettings::SetCompleted(bool a_Completed)
{
    // Stored as 1 or 0. GetCompleted treats any nonzero integer as completed.
    m_Completed.SetValue(NaloFormat("%d", a_Completed ? 1 : 0));
}

void CKovoSubLevelSettings::SetSecretsFound(int32_t a_Count)
{
    m_SecretsFound.SetValue(NaloFormat("%d", a_Count));
}

void CKovoSubLevelSettings::SetEnemiesKilled(int32_t a_Count)
{
    m_EnemiesKilled.SetValue(NaloFormat("%d", a_Count));
}

void CKovoSubLevelSettings::SetTimePlayedSeconds(int32_t a_Time)
{
    // CKovoClock turns the ms count into seconds before it is stored with %f.
    m_TimePlayedSeconds.SetValue(NaloFormat("%f", static_cast<double>(CKovoClock::ToSeconds(a_Time))));
}

void CKovoSubLevelSettings::SetShotsTotal(int32_t a_Count)
{
    m_ShotsTotal.SetValue(NaloFormat("%d", a_Count));
}

void CKovoSubLevelSettings::SetShotsHit(int32_t a_Count)
{
    m_ShotsHit.SetValue(NaloFormat("%d", a_Count));
}

void CKovoSubLevelSettings::SetHealth(float a_Health)
{
    m_Health.SetValue(NaloFormat("%f", static_cast<double>(a_Health)));
}

bool CKovoSubLevelSettings::GetCompleted()
{
    return m_Completed.GetInt() != 0;
}

int32_t CKovoSubLevelSettings::GetSecretsFound()
{
    return m_SecretsFound.GetInt();
}

int32_t CKovoSubLevelSettings::GetEnemiesKilled()
{
    return m_EnemiesKilled.GetInt();
}

int32_t CKovoSubLevelSettings::GetTimePlayedSeconds()
{
    // Multiplies by 1000 and truncates toward zero, so 2.5 stored seconds read back as 2500 ms.
    return static_cast<int32_t>(static_cast<double>(m_TimePlayedSeconds.GetFloat()) * 1000.0);
}

int32_t CKovoSubLevelSettings::GetShotsTotal()
{
    return m_ShotsTotal.GetInt();
}

int32_t CKovoSubLevelSettings::GetShotsHit()
{
    return m_ShotsHit.GetInt();
}

float CKovoSubLevelSettings::GetHealth()
{
    const float health = m_Health.GetFloat();
    if (health > 0.0f)
        return health;
    // Save writes every value it covers, not only Health, so any changes still pending in the
    // other fields reach the file here too.
    SetHealth(100.0f);
    Save();
    return 100.0f;
}
