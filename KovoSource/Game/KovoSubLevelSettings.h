// What the game remembers of one sub-level between runs, in the current
// player's file, section = the sub-level's name. Setters change the values
// in memory; Save (or destruction) writes them.
#pragma once

#include "NaloFloatSetting.h"
#include "NaloObject.h"
#include "NaloSetting.h"

#include <cstdint>
#include <string>

class CKovoSubLevelSettings : public CNaloObject
{
public:
    explicit CKovoSubLevelSettings(const std::string& a_SubLevelName);
    ~CKovoSubLevelSettings() override;

    CKovoSubLevelSettings(const CKovoSubLevelSettings&) = delete;
    CKovoSubLevelSettings& operator=(const CKovoSubLevelSettings&) = delete;

    const std::string& GetSection() const { return m_Section; }

    // Writes Completed, EnemiesKilled, SecretsFound, TimePlayedSeconds and
    // Health; the shot counts reach the file at destruction. A derived class
    // calls this first and then writes its own values.
    virtual void Save();

    void SetCompleted(bool a_Completed);
    void SetSecretsFound(int32_t a_Count);
    void SetEnemiesKilled(int32_t a_Count);
    // Game time in ms, stored as seconds.
    void SetTimePlayedSeconds(int32_t a_Time);
    void SetShotsTotal(int32_t a_Count);
    void SetShotsHit(int32_t a_Count);
    void SetHealth(float a_Health);

    bool GetCompleted();
    int32_t GetSecretsFound();
    int32_t GetEnemiesKilled();
    // In ms.
    int32_t GetTimePlayedSeconds();
    int32_t GetShotsTotal();
    int32_t GetShotsHit();
    // A health of 0 or less becomes 100 and is saved at once.
    float GetHealth();

private:
    std::string m_Section;
    CNaloSetting m_Completed;
    CNaloSetting m_SecretsFound;
    CNaloSetting m_EnemiesKilled;
    CNaloFloatSetting m_TimePlayedSeconds;
    CNaloSetting m_ShotsTotal;
    CNaloSetting m_ShotsHit;
    CNaloFloatSetting m_Health;
};
