// Levels, sub-levels and the start sub-level from the game's settings.
#include "KovoLevelStructure.h"

#include "KovoClock.h"
#include "KovoDebugSwitches.h"
#include "KovoEngineLink.h"
#include "KovoGameLink.h"
#include "KovoLevelFiles.h"
#include "KovoLevelNames.h"
#include "KovoLevelStructureWalk.h"
#include "KovoLoadUpdater.h"
#include "KovoPlayerProfile.h"
#include "KovoResourceFolderName.h"

#include "NaloAssert.h"
#include "NaloDataError.h"
#include "NaloFloatSetting.h"
#include "NaloFormat.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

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
    void OnLevel(int, const std::string& a_Name) override
    {
        m_Level = new CKovoLevel(a_Name);
        m_Game.AddLevel(m_Level);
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
    NALO_ASSERT(currentLevel.IsNotNull());
    NALO_ASSERT(currentSubLevel.IsNotNull());

    if (CKovoEngineLink* engine = CKovoEngineLink::Find())
        engine->Load3DSoundSettings(currentSubLevel->GetName());
    CNaloFloatSetting clockSpeed("ClockSpeed", currentSubLevel->GetName(), 1.0f, 0.0f, 1000.0f,
                                 GetGameIniFileName());
    MODULE_Clock.SetClockSpeed(clockSpeed.GetFloat());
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
