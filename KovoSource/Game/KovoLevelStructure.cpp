// Levels, sub-levels and the start sub-level from the game's settings.
#include "KovoLevelStructure.h"

#include "KovoDebugSwitches.h"
#include "KovoEngineLink.h"
#include "KovoGameLink.h"
#include "KovoLevelNames.h"
#include "KovoLoadUpdater.h"
#include "KovoPlayerProfile.h"
#include "KovoSubLevelClock.h"

#include "NaloAssert.h"
#include "NaloDataError.h"
#include "NaloFormat.h"
#include "NaloIniFileSystem.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include <initializer_list>
#include <vector>

namespace
{
// The game state of the loading screen.
constexpr int LOADING_STATE = 1;

int ReadCount(const char* a_Key, const std::string& a_Section, int a_Default, int a_Maximum)
{
    CNaloSetting setting(a_Key, a_Section, a_Default, GetGameIniFileName());
    const int count = setting.GetInt();
    if (count > a_Maximum)
    {
        NaloError(__FILE__, __LINE__,
                  NaloFormat("%s of section %s is %d; only %d are used", a_Key, a_Section.c_str(), count, a_Maximum));
        return a_Maximum;
    }
    return count;
}

// The start settings of section Run name no sub-level of the structure: the
// first of the three that is out of reach, with what it is measured against.
std::string NoStartSubLevel(int a_Levels, int a_SubLevels, int a_Parts, std::initializer_list<CNaloSetting*> a_Start)
{
    const std::vector<CNaloSetting*> start(a_Start);
    const int level = start[0]->GetInt();
    const int subLevel = start[1]->GetInt();
    int which = 2;
    std::string reach = NaloFormat("%s has %d (NrSubSubLevels of section [%s])", MakeSubLevelName(level, subLevel, 1).c_str(),
                                   a_Parts, MakeSubLevelName(level, subLevel, 1).c_str());
    if (a_SubLevels < 0)
    {
        which = 0;
        reach = NaloFormat("the game has %d (NrLevels of section [General])", a_Levels);
    }
    else if (a_Parts < 0)
    {
        which = 1;
        reach = NaloFormat("%s has %d (NrSubLevels of section [%s])", MakeLevelName(level).c_str(), a_SubLevels,
                           MakeLevelName(level).c_str());
    }
    const CNaloSetting& setting = *start[static_cast<size_t>(which)];
    return "Setting " + setting.GetName() + "=" + setting.GetValue() + " of section [Run] in " +
           NaloIniFullPath(GetGameIniFileName()) + " names no " +
           (which == 0 ? "level" : which == 1 ? "sub-level" : "part of the sub-level") + " to start in: " + reach;
}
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
    CKovoGameLink& game = CKovoGameLink::Get();
    const int nrLevels = ReadCount("NrLevels", "General", 5, MAX_LEVELS);
    CNaloSetting startLevelNumber("StartLevelNumber", "Run", 1, GetGameIniFileName());
    CNaloSetting startSubLevelNumber("StartSubLevelNumber", "Run", 1, GetGameIniFileName());
    CNaloSetting startSubSubLevelNumber("StartSubSubLevelNumber", "Run", 1, GetGameIniFileName());

    CNaloRCPointer<CKovoLevel> currentLevel;
    CNaloRCPointer<CKovoSubLevel> currentSubLevel;
    // What the start settings are measured against when they name nothing.
    int startLevelSubLevels = -1;
    int startSubLevelParts = -1;
    for (int levelNr = 1; levelNr <= nrLevels; ++levelNr)
    {
        CNaloRCPointer<CKovoLevel> level(new CKovoLevel(MakeLevelName(levelNr)));
        game.AddLevel(level);
        const int nrSubLevels = ReadCount("NrSubLevels", level->GetName(), 4, MAX_SUB_LEVELS);
        if (levelNr == startLevelNumber.GetInt())
            startLevelSubLevels = nrSubLevels;
        for (int subLevelNr = 1; subLevelNr <= nrSubLevels; ++subLevelNr)
        {
            const int nrSubSubLevels = ReadCount("NrSubSubLevels", MakeSubLevelName(levelNr, subLevelNr, 1), 1,
                                                 KOVO_MAX_SUB_SUB_LEVELS);
            if (levelNr == startLevelNumber.GetInt() && subLevelNr == startSubLevelNumber.GetInt())
                startSubLevelParts = nrSubSubLevels;
            for (int subSubLevelNr = 1; subSubLevelNr <= nrSubSubLevels; ++subSubLevelNr)
            {
                const std::string name = MakeSubLevelName(levelNr, subLevelNr, subSubLevelNr);
                CNaloSetting worldFile("LevelFileName", name, MakeWorldFileName(levelNr, subLevelNr, subSubLevelNr),
                                       GetGameIniFileName());
                CNaloRCPointer<CKovoSubLevel> subLevel(new CKovoSubLevel(name));
                subLevel->SetWorldFileName(worldFile.GetValue());
                level->AddSubLevel(subLevel);
                if (levelNr == startLevelNumber.GetInt() && subLevelNr == startSubLevelNumber.GetInt() &&
                    subSubLevelNr == startSubSubLevelNumber.GetInt())
                {
                    currentLevel = level;
                    currentSubLevel = subLevel;
                    CNaloSetting gameType("GameType", "General", 0, GetPlayerIniFileName());
                    if (gameType.GetInt() == 1)
                        level->SetGameType(true);
                }
            }
        }
    }
    if (!a_LevelFileName.empty())
        game.AddAdHocSubLevel(currentLevel, currentSubLevel, a_LevelFileName);
    if (currentSubLevel.IsNull())
        throw CNaloDataError(NoStartSubLevel(nrLevels, startLevelSubLevels, startSubLevelParts,
                                             {&startLevelNumber, &startSubLevelNumber, &startSubSubLevelNumber}));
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
