// Levels, sub-levels and the start sub-level from the game's settings.
#include "KovoLevelStructure.h"

#include "KovoDebugSwitches.h"
#include "KovoEngineLink.h"
#include "KovoGameLink.h"
#include "KovoLevelFiles.h"
#include "KovoLevelNames.h"
#include "KovoLevelStructureWalk.h"
#include "KovoLoadUpdater.h"
#include "KovoPlayerProfile.h"
#include "KovoResourceFolderName.h"
#include "KovoSubLevelClock.h"

#include "NaloAssert.h"
#include "NaloDataError.h"
#include "NaloFormat.h"
#include "NaloIniFileSystem.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include <algorithm>

namespace
{
// The game state of the loading screen.
constexpr int LOADING_STATE = 1;

// The walk that builds the levels: it reads the structure as settings (what
// is missing is written with its default) and registers every level with the
// game; the sub-level of the start numbers is the start one.
class CBuildWalk : public CKovoLevelStructureWalk
{
public:
    CBuildWalk()
        : m_Game(CKovoGameLink::Get()), m_LevelsFolder(CKovoResourceFolderName::Levels().GetFullPath()),
          m_StartLevel("StartLevelNumber", "Run", 1, GetGameIniFileName()),
          m_StartSubLevel("StartSubLevelNumber", "Run", 1, GetGameIniFileName()),
          m_StartSubSubLevel("StartSubSubLevelNumber", "Run", 1, GetGameIniFileName())
    {
    }

    CNaloRCPointer<CKovoLevel> m_CurrentLevel;
    CNaloRCPointer<CKovoSubLevel> m_CurrentSubLevel;

    // The start settings of section Run name no sub-level of the structure:
    // the first of the three that is out of reach, with what it is measured
    // against. The level and sub-level are named only once they are known
    // to be in the structure (any number may stand in the file).
    std::string NoStartSubLevel()
    {
        const int level = m_StartLevel.GetInt();
        const int subLevel = m_StartSubLevel.GetInt();
        const CNaloSetting* setting = &m_StartSubSubLevel;
        std::string what = "part of the sub-level";
        std::string reach;
        if (level < 1 || level > m_Levels)
        {
            setting = &m_StartLevel;
            what = "level";
            reach = NaloFormat("the game has %d (NrLevels of section [General])", m_Levels);
        }
        else if (subLevel < 1 || subLevel > m_StartLevelSubLevels)
        {
            setting = &m_StartSubLevel;
            what = "sub-level";
            reach = NaloFormat("%s has %d (NrSubLevels of section [%s])", MakeLevelName(level).c_str(),
                               m_StartLevelSubLevels, MakeLevelName(level).c_str());
        }
        else
            reach = NaloFormat("%s has %d (NrSubSubLevels of section [%s])",
                               MakeSubLevelName(level, subLevel, 1).c_str(), m_StartSubLevelParts,
                               MakeSubLevelName(level, subLevel, 1).c_str());
        return "Setting " + setting->GetName() + "=" + setting->GetValue() + " of section [Run] in " +
               NaloIniFullPath(GetGameIniFileName()) + " names no " + what + " to start in: " + reach;
    }

protected:
    int ReadInt(const char* a_Key, const std::string& a_Section, int a_Default) override
    {
        CNaloSetting setting(a_Key, a_Section, a_Default, GetGameIniFileName());
        return setting.GetInt();
    }
    std::string ReadText(const char* a_Key, const std::string& a_Section, const std::string& a_Default,
                         bool& a_Named) override
    {
        CNaloSetting setting(a_Key, a_Section, a_Default, GetGameIniFileName());
        a_Named = !setting.IsChanged();
        return setting.GetValue();
    }
    void OnCountCut(const char* a_Key, const std::string& a_Section, int a_Count, int a_Maximum) override
    {
        NaloError(__FILE__, __LINE__,
                  NaloFormat("%s of section %s is %d; only %d are used", a_Key, a_Section.c_str(), a_Count,
                             a_Maximum));
    }
    void OnLevel(int a_Level, const std::string& a_Name) override
    {
        m_Level = new CKovoLevel(a_Name);
        m_Game.AddLevel(m_Level);
        m_Levels = a_Level;
    }
    void OnSubLevel(int a_Level, int a_SubLevel, int a_SubSubLevel, const std::string& a_Name,
                    const std::string& a_WorldFileName, bool a_Named) override
    {
        // A level the game's settings name stays in the data folder (or the
        // levels folder its settings place): the program writes the level's
        // caches and logs beside it.
        if (a_Named && !KovoIsInDataFolders(KovoWorldFilePath(a_WorldFileName, m_LevelsFolder), m_LevelsFolder))
            throw CNaloDataError(NaloFormat("LevelFileName '%s' of section %s in %s lies outside the data folder",
                                            a_WorldFileName.c_str(), a_Name.c_str(),
                                            GetGameIniFileName().c_str()));
        CNaloRCPointer<CKovoSubLevel> subLevel(new CKovoSubLevel(a_Name));
        subLevel->SetWorldFileName(a_WorldFileName);
        m_Level->AddSubLevel(subLevel);
        if (a_Level == m_StartLevel.GetInt())
        {
            m_StartLevelSubLevels = std::max(m_StartLevelSubLevels, a_SubLevel);
            if (a_SubLevel == m_StartSubLevel.GetInt())
                m_StartSubLevelParts = std::max(m_StartSubLevelParts, a_SubSubLevel);
        }
        if (a_Level == m_StartLevel.GetInt() && a_SubLevel == m_StartSubLevel.GetInt() &&
            a_SubSubLevel == m_StartSubSubLevel.GetInt())
        {
            m_CurrentLevel = m_Level;
            m_CurrentSubLevel = subLevel;
            CNaloSetting gameType("GameType", "General", 0, GetPlayerIniFileName());
            if (gameType.GetInt() == 1)
                m_Level->SetGameType(true);
        }
    }

private:
    CKovoGameLink& m_Game;
    const std::string m_LevelsFolder;
    CNaloSetting m_StartLevel;
    CNaloSetting m_StartSubLevel;
    CNaloSetting m_StartSubSubLevel;
    CNaloRCPointer<CKovoLevel> m_Level;
    // What the start settings are measured against when they name nothing.
    int m_Levels = 0;
    int m_StartLevelSubLevels = 0;
    int m_StartSubLevelParts = 0;
};
} // namespace

void CKovoLevelStructure::Initialize(const std::string& a_LevelFileName)
{
    CNaloRCPointer<CKovoLevel> startLevel;
    CNaloRCPointer<CKovoSubLevel> startSubLevel;
    {
        CKovoLoadUpdater step("CKovoApplication::InitializeLevelStructure()");
        Build(a_LevelFileName, startLevel, startSubLevel);
        MakeCurrent(startLevel, startSubLevel);
        startSubLevel->Load();
    }
}

void CKovoLevelStructure::Build(const std::string& a_LevelFileName, CNaloRCPointer<CKovoLevel>& a_StartLevel,
                                CNaloRCPointer<CKovoSubLevel>& a_StartSubLevel)
{
    CBuildWalk walk;
    walk.Walk();
    CNaloRCPointer<CKovoLevel> currentLevel = walk.m_CurrentLevel;
    CNaloRCPointer<CKovoSubLevel> currentSubLevel = walk.m_CurrentSubLevel;
    if (!a_LevelFileName.empty())
        CKovoGameLink::Get().AddAdHocSubLevel(currentLevel, currentSubLevel, a_LevelFileName);
    if (currentSubLevel.IsNull())
        throw CNaloDataError(walk.NoStartSubLevel());
    NALO_ASSERT(currentLevel.IsNotNull());
    NALO_ASSERT(currentSubLevel.IsNotNull());

    if (CKovoEngineLink* engine = CKovoEngineLink::Find())
        engine->Load3DSoundSettings(currentSubLevel->GetName());
    KovoSetSubLevelClockSpeed(currentSubLevel->GetName());
    a_StartLevel = currentLevel;
    a_StartSubLevel = currentSubLevel;
}

void CKovoLevelStructure::MakeCurrent(const CNaloRCPointer<CKovoLevel>& a_StartLevel,
                                      const CNaloRCPointer<CKovoSubLevel>& a_StartSubLevel)
{
    CKovoGameLink& game = CKovoGameLink::Get();
    game.GetEmptySubLevel();
    game.SetCurrentLevel(a_StartLevel);
    game.SetCurrentSubLevel(a_StartSubLevel);
    if (GET_GLOBAL_SETTING_DebugGameState().GetInt() != 0)
        NaloTrace("%s (%d) : SetCurrentState( GS_LOADING )", __FILE__, __LINE__);
    game.SetCurrentState(LOADING_STATE);
    game.HandleCurrentState();
}
