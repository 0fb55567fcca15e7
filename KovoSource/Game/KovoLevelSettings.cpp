// The level's progress and key items.
#include "KovoLevelSettings.h"

#include "KovoClock.h"
#include "KovoPlayerProfile.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"

CKovoLevelSettings::CKovoLevelSettings(const std::string& a_Section)
    : m_Section(a_Section),
      m_Completed("Completed", a_Section, "", GetPlayerIniFileName()),
      m_CurrentSubLevel("CurrentSubLevel", a_Section, "", GetPlayerIniFileName()),
      m_LastPlayedDateTime("LastPlayedDateTime", a_Section, "", GetPlayerIniFileName()),
      m_KeyItems(NaloCompareStringsNoCase)
{
    CNaloSetting nrOfKeyItems("NrOfKeyItems", a_Section, "", GetGameIniFileName());
    const int count = nrOfKeyItems.GetInt();
    for (int n = 1; n <= count; ++n)
    {
        CNaloSetting keyItem(NaloFormat("KeyItem%d", n), a_Section, "", GetGameIniFileName());
        m_KeyItems.Insert(keyItem.GetValue(), keyItem.GetValue());
    }
    for (int n = 1; n <= NR_KEY_ITEM_FLAGS; ++n)
        m_HasKeyItems.Add(new CNaloSetting(NaloFormat("HasKeyItem%d", n), a_Section, "", GetPlayerIniFileName()));
}

CKovoLevelSettings::~CKovoLevelSettings()
{
    m_LastPlayedDateTime.WriteToIniFile();
    for (int i = 0; i < m_HasKeyItems.Count(); ++i)
        delete m_HasKeyItems[i];
    m_HasKeyItems.Clear();
}

void CKovoLevelSettings::SetCompleted(bool a_Completed)
{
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
