// What is stored of a level between runs: completion, the sub-level last
// played and when, in the player's file; the level's key items, listed in
// the game's file, with one found-flag each in the player's file.
#pragma once

#include "NaloList.h"
#include "NaloObject.h"
#include "NaloSetting.h"
#include "NaloSortedList.h"

#include <string>

class CKovoLevelSettings : public CNaloObject
{
public:
    // Asserts "! exist" for two key items that differ only in case.
    explicit CKovoLevelSettings(const std::string& a_Section);
    ~CKovoLevelSettings() override;

    CKovoLevelSettings(const CKovoLevelSettings&) = delete;
    CKovoLevelSettings& operator=(const CKovoLevelSettings&) = delete;

    const std::string& GetSection() const { return m_Section; }

    // Both write the file at once.
    void SetCompleted(bool a_Completed);
    void SetCurrentSubLevel(const std::string& a_Name);
    // In memory; the file gets it when the settings go.
    void SetLastPlayedDateTimeNow();

    bool GetCompleted() { return m_Completed.GetInt() != 0; }
    const std::string& GetCurrentSubLevel() const { return m_CurrentSubLevel.GetValue(); }
    const std::string& GetLastPlayedDateTime() const { return m_LastPlayedDateTime.GetValue(); }

    // The key items sorted without regard to case; flag n belongs to item n
    // of this order.
    int GetNrOfKeyItems() const { return m_KeyItems.Count(); }
    const std::string& GetKeyItem(int a_Index) const { return m_KeyItems[a_Index]; }
    // Always five flags, whatever the number of key items.
    static constexpr int NR_KEY_ITEM_FLAGS = 5;
    // Asserts the index is 0..4.
    bool GetHasKeyItem(int a_Index) const;

private:
    std::string m_Section;
    CNaloSetting m_Completed;
    CNaloSetting m_CurrentSubLevel;
    CNaloSetting m_LastPlayedDateTime;
    CNaloSortedList<std::string> m_KeyItems;
    CNaloList<CNaloSetting*> m_HasKeyItems;
};
