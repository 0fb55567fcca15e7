// Levels and their sub-levels.
#include "KovoLevel.h"

#include "KovoCompareKeys.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloTrace.h"

// Sub-levels are kept by name through CompareKeyWithSubLevelName. The level settings are keyed by
// the level's name.
CKovoLevel::CKovoLevel(const std::string& a_Name)
    : m_Name(a_Name), m_SubLevels(CompareKeyWithSubLevelName<CKovoSubLevel>), m_LevelSettings(a_Name)
{
}

// Exits each sub-level and drops the level's reference to it. A sub-level that is still held
// elsewhere is reported and outlives the level with its last holder.
CKovoLevel::~CKovoLevel()
{
    for (int i = 0; i < m_SubLevels.Count(); ++i)
    {
        CNaloRCPointer<CKovoSubLevel>& subLevel = m_SubLevels[i];
        subLevel->Exit();
        // Deleting a sub-level that others still hold would leave them
        // dangling: it is reported and left to its last holder.
        if (subLevel->GetUseCount() != 1)
            NaloError(__FILE__, __LINE__,
                      NaloFormat("m_SubLevels[ i ]->GetUseCount()==1: sublevel %s is still in use",
                                 subLevel->GetName().c_str()));
        subLevel = CNaloRCPointer<CKovoSubLevel>();
    }
}

// Names must be unique within a level. A null or duplicate sub-level fails the assert.
void CKovoLevel::AddSubLevel(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    NALO_ASSERT(a_SubLevel.IsNotNull());
    NALO_ASSERT_TEXT(FindSubLevelByName(a_SubLevel->GetName()).IsNull(),
                     "FindSubLevelByName( a_SubLevel->GetName() )== 0", std::string());
    m_SubLevels.Insert(a_SubLevel->GetName(), a_SubLevel);
}

CNaloRCPointer<CKovoSubLevel> CKovoLevel::FindSubLevelByName(const std::string& a_Name) const
{
    const int index = FindSubLevelIndex(a_Name);
    return index < 0 ? CNaloRCPointer<CKovoSubLevel>() : m_SubLevels[index];
}

// Returns -1 when the name is missing, so callers test for index < 0.
int CKovoLevel::FindSubLevelIndex(const std::string& a_Name) const
{
    bool exist = false;
    const int index = m_SubLevels.FindIndex(a_Name, exist);
    return exist ? index : -1;
}

CNaloRCPointer<CKovoSubLevel> CKovoLevel::GetSubLevel(int a_Index) const
{
    NALO_ASSERT((a_Index >= 0) && (a_Index<m_SubLevels.Count()));
    NALO_ASSERT(m_SubLevels[ a_Index ].IsNotNull());
    return m_SubLevels[a_Index];
}

// Tries an exact match first, then the name with .BSP appended, both ignoring case. For example,
// "world1" finds a sub-level whose world file is "WORLD1.bsp".
CNaloRCPointer<CKovoSubLevel> CKovoLevel::FindSubLevelByWorldFileName(const std::string& a_FileName) const
{
    CNaloRCPointer<CKovoSubLevel> result = FindByWorldFileName(a_FileName);
    if (result.IsNull())
        result = FindByWorldFileName(a_FileName + ".BSP");
    return result;
}

// Scans linearly in container order, and the first match wins when several sub-levels share a
// world file.
CNaloRCPointer<CKovoSubLevel> CKovoLevel::FindByWorldFileName(const std::string& a_FileName) const
{
    for (int i = 0; i < m_SubLevels.Count(); ++i)
        if (NaloSameNoCase(m_SubLevels[i]->GetWorldFileName(), a_FileName))
            return m_SubLevels[i];
    return CNaloRCPointer<CKovoSubLevel>();
}
