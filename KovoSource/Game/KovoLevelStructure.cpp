// Levels, sub-levels and the start sub-level from the game's settings.
#include "KovoLevelStructure.h"

#include "KovoClock.h"
#include "KovoDebugSwitches.h"
#include "KovoEngineLink.h"
#include "KovoGameLink.h"
#include "KovoLevelNames.h"
#include "KovoLoadUpdater.h"
#include "KovoPlayerProfile.h"

#include "NaloAssert.h"
#include "NaloFloatSetting.h"
#include "NaloFormat.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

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
    for (int levelNr = 1; levelNr <= nrLevels; ++levelNr)
    {
        CNaloRCPointer<CKovoLevel> level(new CKovoLevel(MakeLevelName(levelNr)));
        game.AddLevel(level);
        const int nrSubLevels = ReadCount("NrSubLevels", level->GetName(), 4, MAX_SUB_LEVELS);
        for (int subLevelNr = 1; subLevelNr <= nrSubLevels; ++subLevelNr)
        {
            const int nrSubSubLevels = ReadCount("NrSubSubLevels", MakeSubLevelName(levelNr, subLevelNr, 1), 1,
                                                 KOVO_MAX_SUB_SUB_LEVELS);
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
