// One numbered level: its sub-levels sorted by name, and its progress.
#pragma once

#include "KovoLevelSettings.h"
#include "KovoSubLevel.h"

#include "NaloRC.h"
#include "NaloRCPointer.h"
#include "NaloSortedList.h"

#include <string>

class CKovoLevel : public CNaloRC
{
public:
    explicit CKovoLevel(const std::string& a_Name);
    // Leaves every sub-level and lets it go; a sub-level still held
    // elsewhere is reported and stays alive for its other holders.
    ~CKovoLevel() override;

    CKovoLevel(const CKovoLevel&) = delete;
    CKovoLevel& operator=(const CKovoLevel&) = delete;

    const std::string& GetName() const { return m_Name; }
    CKovoLevelSettings& GetLevelSettings() { return m_LevelSettings; }

    // Asserts "a_SubLevel != 0" and a name not yet present.
    void AddSubLevel(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel);
    // Case counts.
    CNaloRCPointer<CKovoSubLevel> FindSubLevelByName(const std::string& a_Name) const;
    int FindSubLevelIndex(const std::string& a_Name) const;
    int GetNrOfSubLevels() const { return m_SubLevels.Count(); }
    // Indexes follow the sorted names.
    CNaloRCPointer<CKovoSubLevel> GetSubLevel(int a_Index) const;
    // Case ignored; a name without ".BSP" is tried with it as well.
    CNaloRCPointer<CKovoSubLevel> FindSubLevelByWorldFileName(const std::string& a_FileName) const;

    // Set on the start level when the player file's General/GameType is 1:
    // the run then ends where it would change sub-level.
    bool GetGameType() const { return m_GameType; }
    void SetGameType(bool a_On) { m_GameType = a_On; }

private:
    CNaloRCPointer<CKovoSubLevel> FindByWorldFileName(const std::string& a_FileName) const;

    std::string m_Name;
    CNaloSortedList<CNaloRCPointer<CKovoSubLevel>, std::string> m_SubLevels;
    CKovoLevelSettings m_LevelSettings;
    bool m_GameType = false;
};
