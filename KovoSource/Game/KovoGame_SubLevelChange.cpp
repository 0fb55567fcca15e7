// The sub-level change: find the target, save the progress of the sub-level
// being left, show the results screen when the target is another sub-level,
// end the run when the structure is finished, else leave the old sub-level,
// load the new one behind the loading screen, run the intro and play.
#include "KovoGame.h"

#include "IKovoPlayerGameProperties.h"
#include "KovoLevelFiles.h"
#include "KovoLevelNames.h"
#include "KovoStatesApplicationLink.h"
#include "KovoSubLevelClock.h"
#include "KovoSubLevelSettings.h"

#include "KovoDebugSwitches.h"
#include "KovoEngine.h"
#include "KovoResourceFolderName.h"
#include "KovoSoundSystem.h"

#include "NaloApplicationHooks.h"
#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloPath.h"
#include "NaloSetting.h"
#include "NaloTrace.h"
#include "NaloTraceScope.h"

#include "Engine/VFile.h"

namespace
{
// File-scope, so one flag covers every CKovoGame object. Only ChangingSubLevelGuard sets and
// clears it.
bool MODULE_ChangingSubLevel = false;

// Clears the busy flag on every way out, an unwinding failure included, so
// a failed change does not refuse every later one.
struct ChangingSubLevelGuard
{
    ChangingSubLevelGuard() { MODULE_ChangingSubLevel = true; }
    ~ChangingSubLevelGuard() { MODULE_ChangingSubLevel = false; }
    ChangingSubLevelGuard(const ChangingSubLevelGuard&) = delete;
    ChangingSubLevelGuard& operator=(const ChangingSubLevelGuard&) = delete;
};

bool TraceStates()
{
    return GET_GLOBAL_SETTING_DebugGameState().GetInt() != 0;
}

const CKovoResourceFolderName& LevelsFolder()
{
    return CKovoResourceFolderName::Levels();
}

CKovoGO* PlayerOf(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    return a_SubLevel.IsNull() ? nullptr : a_SubLevel->GetPlayer();
}
} // namespace

// True for the whole of a ChangeToSubLevel call, including the loading, results and intro frames
// it runs.
bool CKovoGame::IsChangingSubLevel()
{
    return MODULE_ChangingSubLevel;
}

// A change requested while another is running, for example from code run during the loading or
// intro frames, is refused with false. Otherwise the guard holds the flag until the change returns
// or throws.
bool CKovoGame::ChangeToSubLevel(const std::string& a_Target)
{
    if (MODULE_ChangingSubLevel)
    {
        NaloTrace("Already changing to a new sublevel... Please wait.");
        return false;
    }
    ChangingSubLevelGuard guard;
    CNaloTraceScope scope(__FILE__, __LINE__);
    return ChangeToSubLevelUnguarded(a_Target);
}

// Tries a_Target as given, then the name part that SplitPath extracts joined to the levels folder,
// each checked with the .BSP extension. The path that is found must then lie inside the data
// folders, or the method returns false.
bool CKovoGame::FindWorldFile(const std::string& a_Target, std::string& a_Path)
{
    std::string asGiven = a_Target;
    std::string name;
    SplitPath(a_Target, nullptr, nullptr, &name, nullptr);
    std::string inLevels = JoinPath(LevelsFolder().GetFullPath(), name);
    const std::string levelsCandidate = inLevels;
    if (FileExistsWithExtension(asGiven, ".BSP"))
        a_Path = asGiven;
    else if (FileExistsWithExtension(inLevels, ".BSP"))
        a_Path = inLevels;
    else
    {
        NaloError(__FILE__, __LINE__, NaloFormat("CKovoGame::ChangeToSubLevel(): file '%s' or '%s' not found",
                                                 a_Target.c_str(), levelsCandidate.c_str()));
        return false;
    }
    // World files named by the console, the menu or level data may not reach
    // beyond the data folder and the levels folder its settings place.
    if (!KovoIsInDataFolders(a_Path, LevelsFolder().GetFullPath()))
    {
        NaloError(__FILE__, __LINE__,
                  NaloFormat("CKovoGame::ChangeToSubLevel(): file '%s' lies outside the data folder", a_Path.c_str()));
        return false;
    }
    return true;
}

// The profile is saved only when the player has game properties. a_Player must not be null.
void CKovoGame::SavePlayerProfile(CKovoGO* a_Player, const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    NALO_ASSERT(a_SubLevel.IsNotNull());
    if (IKovoPlayerGameProperties* properties = GetPlayerGameProperties(*a_Player))
        properties->SaveToProfile(a_SubLevel);
}

void CKovoGame::LoadPlayerProfile(CKovoGO* a_Player, const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    NALO_ASSERT(a_SubLevel.IsNotNull());
    if (IKovoPlayerGameProperties* properties = GetPlayerGameProperties(*a_Player))
        properties->LoadFromProfile(a_SubLevel);
}

// Resolves a_Target. "next" and "nextsave" (any case) follow the level structure, and "nextsave"
// first marks the current sub-level completed. "restart" reloads the current sub-level. Anything
// else is a world file name, looked up in every level and then as a file that becomes the ad-hoc
// sub-level. Every false return happens before the fade.
bool CKovoGame::ChangeToSubLevelUnguarded(const std::string& a_Target)
{
    CNaloRCPointer<CKovoSubLevel> newSubLevel;
    // Starts as the current level, so "restart" keeps the level without looking it up.
    CNaloRCPointer<CKovoLevel> newLevel = m_CurrentLevel;
    const CNaloRCPointer<CKovoSubLevel> oldSubLevel = m_CurrentSubLevel;
    bool levelFinished = false;

    // ----- The target
    const bool next = NaloSameNoCase(a_Target, "next");
    const bool nextSave = NaloSameNoCase(a_Target, "nextsave");
    if (next || nextSave)
    {
        NALO_ASSERT_TEXT(oldSubLevel.IsNotNull(), "m_Pointer", std::string());
        if (nextSave)
            oldSubLevel->GetSubLevelSettings().SetCompleted(true);
        if (!FindNextSubLevel(oldSubLevel->GetName(), newSubLevel, newLevel, levelFinished))
        {
            NaloError(__FILE__, __LINE__, NaloFormat("Can't find 'next' sublevel for '%s' in level-structure",
                                                     oldSubLevel->GetName().c_str()));
            return false;
        }
    }
    else if (NaloSameNoCase(a_Target, "restart"))
        newSubLevel = m_CurrentSubLevel;
    else
    {
        for (int i = 0; i < GetLevelCount() && newSubLevel.IsNull(); ++i)
        {
            const CNaloRCPointer<CKovoLevel> level = GetLevel(i);
            newSubLevel = level->FindSubLevelByWorldFileName(a_Target);
            if (newSubLevel.IsNotNull())
                newLevel = level;
        }
        if (newSubLevel.IsNull())
        {
            std::string path;
            if (!FindWorldFile(a_Target, path))
                return false;
            AddAdHocSubLevel(newLevel, newSubLevel, path);
        }
    }

    CKovoStatesApplicationLink& application = CKovoStatesApplicationLink::Get();
    // An open console is closed before the fade. It is shown again only through the
    // DebugUseConsole steps below.
    const bool consoleWasShown = application.IsConsoleActive();
    if (consoleWasShown)
        application.ToggleConsole();

    FadeOutCurrentState();

    // ----- Progress of the sub-level being left
    NALO_ASSERT_TEXT(oldSubLevel.IsNotNull(), "m_Pointer", std::string());
    NALO_ASSERT_TEXT(m_CurrentLevel.IsNotNull(), "m_Pointer", std::string());
    // Records the sub-level being left as the level's current one. This is replaced with the
    // target when progress is saved below.
    m_CurrentLevel->GetLevelSettings().SetCurrentSubLevel(oldSubLevel->GetName());
    CKovoGO* oldPlayer = PlayerOf(oldSubLevel);
    bool showResults = levelFinished;
    // Progress is saved only for a completed sub-level that has a player: its counts and, unless
    // the level finished, the player's profile under both the target and the old sub-level, with
    // the target as the level's current sub-level. "nextsave" marks completion first, so it
    // reaches this point whenever a player exists.
    if (oldPlayer != nullptr && oldSubLevel->GetSubLevelSettings().GetCompleted())
    {
        oldSubLevel->SaveCounts();
        if (!levelFinished && newSubLevel.IsNotNull())
        {
            SavePlayerProfile(oldPlayer, newSubLevel);
            SavePlayerProfile(oldPlayer, oldSubLevel);
            m_CurrentLevel->GetLevelSettings().SetCurrentSubLevel(newSubLevel->GetName());
            oldSubLevel->GetSubLevelSettings().SetCompleted(true);
        }
    }
    // When the level finished, newSubLevel is null and the results always run, so the name
    // comparison here is needed only otherwise.
    if (!showResults)
    {
        NALO_ASSERT_TEXT(m_CurrentSubLevel.IsNotNull(), "m_Pointer", std::string());
        NALO_ASSERT_TEXT(newSubLevel.IsNotNull(), "m_Pointer", std::string());
        // A restart (or the same world file again) loads without the results.
        showResults = !NaloSameNoCase(m_CurrentSubLevel->GetName(), newSubLevel->GetName());
    }

    // ----- Results and the end of the run
    if (showResults)
    {
        // The whole level is marked completed whenever results run. For a level whose name
        // decodes, the old sub-level is stored as current during the results screen.
        m_CurrentLevel->GetLevelSettings().SetCompleted(true);
        int levelNr = -1;
        if (DecodeLevelName(m_CurrentLevel->GetName(), levelNr))
            m_CurrentLevel->GetLevelSettings().SetCurrentSubLevel(m_CurrentSubLevel->GetName());
        RunResults();
        if (!levelFinished && newSubLevel.IsNotNull())
            m_CurrentLevel->GetLevelSettings().SetCurrentSubLevel(newSubLevel->GetName());
        if (oldPlayer != nullptr)
            SavePlayerProfile(oldPlayer, oldSubLevel);
        // Ends the run when the level is finished or the level's game type is non-zero. The old
        // sub-level is then not exited and nothing is loaded.
        if (levelFinished || m_CurrentLevel->GetGameType())
        {
            NaloSetQuit(1);
            return true;
        }
    }

    // ----- Leave and load
    oldSubLevel->Exit();
    // With DebugUseConsole set, the console is shown during loading, and the last step hides it
    // again if it was closed before the change.
    const bool useConsole = GET_GLOBAL_SETTING_DebugUseConsole().GetInt() != 0;
    if (useConsole && !application.IsConsoleActive())
        application.ToggleConsole();
    NALO_ASSERT(newLevel.IsNotNull());
    NALO_ASSERT(newSubLevel.IsNotNull());
    auto* sound = dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
    NALO_ASSERT_TEXT(sound != nullptr, "m_SoundSystem", std::string());
    // Sound settings and the sub-level clock speed are chosen by the new sub-level's name before
    // it becomes current.
    sound->Load3DSoundSettings(newSubLevel->GetName());
    KovoSetSubLevelClockSpeed(newSubLevel->GetName());
    // The level is set before the sub-level because SetCurrentSubLevel checks the sub-level
    // against the current level.
    SetCurrentLevel(newLevel);
    SetCurrentSubLevel(newSubLevel);

    if (TraceStates())
        NaloTrace("%s (%d) : SetCurrentState( GS_LOADING )", __FILE__, __LINE__);
    // The loading state is entered and handled once before the blocking Load and once after it, so
    // the loading screen is drawn around the load.
    SetCurrentState(GS_LOADING);
    HandleCurrentState();
    m_CurrentSubLevel->Load();
    HandleCurrentState();
    // The player's profile is loaded only after Load, and only when the new sub-level has a
    // player.
    if (CKovoGO* player = PlayerOf(m_CurrentSubLevel))
        LoadPlayerProfile(player, m_CurrentSubLevel);
    // The intro runs to its end first. SetCurrentState(GS_GAME) then fades the intro out and play
    // in.
    RunIntro();
    if (TraceStates())
        NaloTrace("%s (%d) : SetCurrentState( GS_GAME )", __FILE__, __LINE__);
    SetCurrentState(GS_GAME);
    if (useConsole && application.IsConsoleActive() && !consoleWasShown)
        application.ToggleConsole();
    return true;
}
