// The game's level registry: current level and sub-level, the empty and the
// ad-hoc sub-level, and the search for the sub-level that follows another.
#include "KovoGame.h"

#include "KovoLevelNames.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloTrace.h"
#include "NaloTraceScope.h"

namespace
{
// AddAdHocSubLevel creates the level and sub-level with these names once and then reuses them.
// EMPTY_SUB_LEVEL names the sub-level that GetEmptySubLevel builds on its first call.
const char* const AD_HOC_LEVEL = "ad-hoc level";
const char* const AD_HOC_SUB_LEVEL = "ad-hoc sublevel";
const char* const EMPTY_SUB_LEVEL = "empty sublevel";
} // namespace

// Levels are keyed by name in m_Levels. A null level or a second level with the same name fails
// the asserts, so names must be unique before insertion.
void CKovoGame::AddLevel(const CNaloRCPointer<CKovoLevel>& a_Level)
{
    NALO_ASSERT(a_Level.IsNotNull());
    NALO_ASSERT(FindLevelByName( a_Level->GetName() ).IsNull());
    m_Levels.Insert(a_Level->GetName(), a_Level);
}

// Indexes m_Levels in the container's own order, from 0 to Count()-1. An index out of that range
// is caught only by the assert.
CNaloRCPointer<CKovoLevel> CKovoGame::GetLevel(int a_Index) const
{
    NALO_ASSERT(a_Index >= 0 && a_Index < m_Levels.Count());
    return m_Levels[a_Index];
}

// Returns a null pointer when no level has that name. Missing names are an expected case here,
// unlike in GetLevelByName.
CNaloRCPointer<CKovoLevel> CKovoGame::FindLevelByName(const std::string& a_Name) const
{
    bool exist = false;
    const int index = m_Levels.FindIndex(a_Name, exist);
    return exist ? m_Levels[index] : CNaloRCPointer<CKovoLevel>();
}

// For names that must exist: a missing level fails the assert. Use FindLevelByName when a missing
// name is a normal outcome.
CNaloRCPointer<CKovoLevel> CKovoGame::GetLevelByName(const std::string& a_Name) const
{
    CNaloRCPointer<CKovoLevel> result = FindLevelByName(a_Name);
    NALO_ASSERT(result.IsNotNull());
    return result;
}

// Null is accepted and clears the current level. A non-null level must already be registered in
// m_Levels, and the pointer is reassigned only when it differs.
void CKovoGame::SetCurrentLevel(const CNaloRCPointer<CKovoLevel>& a_Level)
{
    CNaloTraceScope scope(__FILE__, __LINE__);
    if (a_Level.IsNotNull())
        NALO_ASSERT((a_Level.IsNull()) || (m_Levels.Exists( a_Level->GetName() )));
    if (a_Level.Get() != m_CurrentLevel.Get())
        m_CurrentLevel = a_Level;
}

// A non-null sub-level needs a current level that holds a sub-level with the same name, so
// SetCurrentLevel must come first. Null clears the current sub-level.
void CKovoGame::SetCurrentSubLevel(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    CNaloTraceScope scope(__FILE__, __LINE__);
    if (a_SubLevel.IsNotNull())
    {
        NALO_ASSERT_TEXT(m_CurrentLevel.IsNotNull(), "m_Pointer", std::string());
        NALO_ASSERT((a_SubLevel.IsNull()) || (m_CurrentLevel->FindSubLevelByName( a_SubLevel->GetName() ).IsNotNull()));
    }
    if (a_SubLevel.Get() != m_CurrentSubLevel.Get())
        m_CurrentSubLevel = a_SubLevel;
}

// Built on the first call with an empty world and cached in m_EmptySubLevel. It is added to no
// level, so it can be reached only through this method. Requires m_Initialized.
CNaloRCPointer<CKovoSubLevel> CKovoGame::GetEmptySubLevel()
{
    NALO_ASSERT(m_Initialized);
    if (m_EmptySubLevel.IsNull())
    {
        m_EmptySubLevel = CNaloRCPointer<CKovoSubLevel>(new CKovoSubLevel(EMPTY_SUB_LEVEL));
        NALO_ASSERT_TEXT(m_EmptySubLevel.IsNotNull(), "m_Pointer", std::string());
        m_EmptySubLevel->CreateEmptyWorld();
    }
    return m_EmptySubLevel;
}

// Both outputs are overwritten. The ad-hoc level and sub-level are created and registered on the
// first call and reused afterwards, so each call points the single ad-hoc sub-level at a new world
// file instead of adding another one.
void CKovoGame::AddAdHocSubLevel(CNaloRCPointer<CKovoLevel>& a_Level, CNaloRCPointer<CKovoSubLevel>& a_SubLevel,
                                 const std::string& a_WorldFileName)
{
    a_Level = FindLevelByName(AD_HOC_LEVEL);
    if (a_Level.IsNull())
    {
        a_Level = CNaloRCPointer<CKovoLevel>(new CKovoLevel(AD_HOC_LEVEL));
        AddLevel(a_Level);
    }
    a_SubLevel = a_Level->FindSubLevelByName(AD_HOC_SUB_LEVEL);
    if (a_SubLevel.IsNull())
    {
        a_SubLevel = CNaloRCPointer<CKovoSubLevel>(new CKovoSubLevel(AD_HOC_SUB_LEVEL));
        a_Level->AddSubLevel(a_SubLevel);
    }
    a_SubLevel->SetWorldFileName(a_WorldFileName);
}

// Decodes the name into level, sub-level and sub-sub-level numbers, then tries in order: the next
// sub-sub-level, sub-sub-level 1 of the next sub-level, the end of the level, and sub-level 1 of
// the next level. For example, level 2, sub-level 3, sub-sub-level 1 tries (2,3,2), then (2,4,1).
// When the level is finished, it returns true with a_LevelFinished set and both pointers null.
bool CKovoGame::FindNextSubLevel(const std::string& a_SubLevelName, CNaloRCPointer<CKovoSubLevel>& a_NewSubLevel,
                                 CNaloRCPointer<CKovoLevel>& a_NewLevel, bool& a_LevelFinished)
{
    // The outputs are cleared first, so every false return leaves them null.
    a_NewSubLevel.Release();
    a_NewLevel.Release();
    a_LevelFinished = false;

    int levelNr = -1;
    int subLevelNr = -1;
    int subSubLevelNr = -1;
    if (!DecodeSubLevelName(a_SubLevelName, levelNr, subLevelNr, subSubLevelNr))
    {
        NaloError(__FILE__, __LINE__,
                  NaloFormat("FindNextSubLevel(): Can't decode sublevelname '%s'", a_SubLevelName.c_str()));
        return false;
    }
    // The level of a name that decodes must exist. A missing level fails the assert instead of
    // returning false.
    const CNaloRCPointer<CKovoLevel> level = GetLevelByName(MakeLevelName(levelNr));
    NALO_ASSERT(level.IsNotNull());

    // The candidates beyond the ends of the numbering do not exist: they
    // are skipped rather than named.
    if (subSubLevelNr < MAX_SUB_SUB_LEVEL_NR)
    {
        const CNaloRCPointer<CKovoSubLevel> next =
            level->FindSubLevelByName(MakeSubLevelName(levelNr, subLevelNr, subSubLevelNr + 1));
        if (next.IsNotNull())
        {
            a_NewSubLevel = next;
            a_NewLevel = level;
            return true;
        }
    }
    if (subLevelNr < MAX_SUB_LEVEL_NR)
    {
        const CNaloRCPointer<CKovoSubLevel> next =
            level->FindSubLevelByName(MakeSubLevelName(levelNr, subLevelNr + 1, 1));
        if (next.IsNotNull())
        {
            a_NewSubLevel = next;
            a_NewLevel = level;
            return true;
        }
    }
    // The last sub-level of its level, counted in numbered sub-levels: a
    // level with sub-sub-levels holds more sub-levels than that number.
    int lastSubLevelNr = 0;
    // Finds the highest sub-level number among this level's sub-levels. Names that do not decode
    // are skipped.
    for (int i = 0; i < level->GetNrOfSubLevels(); ++i)
    {
        int l = -1;
        int s = -1;
        int ss = -1;
        if (DecodeSubLevelName(level->GetSubLevel(i)->GetName(), l, s, ss) && s > lastSubLevelNr)
            lastSubLevelNr = s;
    }
    // Reached only when neither successor inside the level exists. With a highest number of 4,
    // sub-level 4 finishes the level. With current sub-level 2, no sub-level 3 and a sub-level 4
    // present, the search moves on to the next level instead.
    if (subLevelNr >= lastSubLevelNr)
    {
        a_LevelFinished = true;
        return true;
    }
    // Tries sub-level 1, sub-sub-level 1 of the next level number. A missing level or sub-level
    // there ends in the error below, with the outputs still null.
    if (levelNr < MAX_LEVEL_NR)
    {
        const CNaloRCPointer<CKovoLevel> nextLevel = FindLevelByName(MakeLevelName(levelNr + 1));
        if (nextLevel.IsNotNull())
        {
            const CNaloRCPointer<CKovoSubLevel> next =
                nextLevel->FindSubLevelByName(MakeSubLevelName(levelNr + 1, 1, 1));
            if (next.IsNotNull())
            {
                a_NewSubLevel = next;
                a_NewLevel = nextLevel;
                return true;
            }
        }
    }
    NaloError(__FILE__, __LINE__,
              NaloFormat("FindNextSubLevel(): Can't find next level for sublevelname '%s'", a_SubLevelName.c_str()));
    return false;
}
