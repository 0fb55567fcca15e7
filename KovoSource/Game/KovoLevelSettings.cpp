// The level's progress and key items.
#include "KovoLevelSettings.h"

#include "KovoClock.h"
#include "KovoPlayerProfile.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloDataError.h"
#include "NaloFormat.h"
#include "NaloIniFileSystem.h"

#include <algorithm>
#include <vector>

// The three progress values come from the player's file and the key item list from the game's
// file, both under the same section; the list compares names without regard to case.
CKovoLevelSettings::CKovoLevelSettings(const std::string& a_Section)
    : m_Section(a_Section),
      m_Completed("Completed", a_Section, "", GetPlayerIniFileName()),
      m_CurrentSubLevel("CurrentSubLevel", a_Section, "", GetPlayerIniFileName()),
      m_LastPlayedDateTime("LastPlayedDateTime", a_Section, "", GetPlayerIniFileName()),
      m_KeyItems(NaloCompareStringsNoCase)
{
    CNaloSetting nrOfKeyItems("NrOfKeyItems", a_Section, "", GetGameIniFileName());
    const int count = nrOfKeyItems.GetInt();
    // Names in file order, so that a duplicate can be traced back to the key that first gave it.
    std::vector<std::string> names;
    for (int n = 1; n <= count; ++n)
    {
        CNaloSetting keyItem(NaloFormat("KeyItem%d", n), a_Section, "", GetGameIniFileName());
        const std::string& name = keyItem.GetValue();
        // The list holds each name once: a name given twice (or two keys
        // missing, as a count beyond the keys gives) is the file's fault.
        if (m_KeyItems.Exists(name))
        {
            // Example: KeyItem1=Gem and KeyItem3=gem clash without regard to case; the match is
            // found at index 0, so the message names KeyItem1.
            const auto earlier = std::find_if(names.begin(), names.end(),
                                              [&](const std::string& a_Name) { return NaloSameNoCase(a_Name, name); });
            const std::string earlierKey = NaloFormat("KeyItem%d", static_cast<int>(earlier - names.begin()) + 1);
            const std::string where = NaloFormat("Setting KeyItem%d of section [%s] in ", n, a_Section.c_str()) +
                                      NaloIniFullPath(GetGameIniFileName());
            // A missing key reads as empty, so the first missing one is kept and only a second one
            // is reported, as missing rather than as a named duplicate.
            const std::string fault =
                name.empty() ? NaloFormat(" is missing or empty, as %s is (NrOfKeyItems=%d)", earlierKey.c_str(), count)
                             : " names the key item '" + name + "' as " + earlierKey + " does";
            throw CNaloDataError(where + fault + ": each key item of the level needs a name of its own");
        }
        names.push_back(name);
        m_KeyItems.Insert(name, name);
    }
    // The flags are made whatever the key item count, and are owned here through raw pointers that
    // the destructor frees.
    for (int n = 1; n <= NR_KEY_ITEM_FLAGS; ++n)
        m_HasKeyItems.Add(new CNaloSetting(NaloFormat("HasKeyItem%d", n), a_Section, "", GetPlayerIniFileName()));
}

CKovoLevelSettings::~CKovoLevelSettings()
{
    // This write is the only point where SetLastPlayedDateTimeNow reaches the player's file.
    m_LastPlayedDateTime.WriteToIniFile();
    for (int i = 0; i < m_HasKeyItems.Count(); ++i)
        delete m_HasKeyItems[i];
    m_HasKeyItems.Clear();
}

void CKovoLevelSettings::SetCompleted(bool a_Completed)
{
    // Stored as "1" or "0"; GetCompleted treats any nonzero integer as true.
    m_Completed.SetValue(NaloFormat("%d", a_Completed ? 1 : 0));
    m_Completed.WriteToIniFile();
}

void CKovoLevelSettings::SetCurrentSubLevel(const std::string& a_Name)
{
    m_CurrentSubLevel.SetValue(a_Name);
    m_CurrentSubLevel.WriteToIniFile();
}

void CKovoLevelSettings::SetLastPlayedDateTimeNow()
{
    m_LastPlayedDateTime.SetValue(GetCurrentDateTimeString());
}

bool CKovoLevelSettings::GetHasKeyItem(int a_Index) const
{
    NALO_ASSERT(a_Index >= 0 && a_Index < m_HasKeyItems.Count());
    return m_HasKeyItems[a_Index]->GetInt() != 0;
}
