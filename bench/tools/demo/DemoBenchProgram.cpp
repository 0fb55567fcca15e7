// The program kovo started for a benchmark.
#include "DemoBenchProgram.h"

#include "KovoEngine.h"
#include "KovoGame.h"
#include "KovoGameState.h"
#include "KovoInput.h"
#include "KovoWinMain.h"

#include "NaloMainWindow.h"
#include "NaloSetting.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <unistd.h>

namespace
{
// The temporary copy of the demo data; it is set before RemoveFolder is registered, so the exit
// removes the folder of the latest start.
std::filesystem::path g_Folder;
// The one key-script hook: StartDemoBenchProgram installs it in the program, and DemoBenchPlayKeys
// hands it the keys.
CKovoKeyScriptHook g_KeyScript;
void RemoveFolder()
{
    // The error_code overload reports a failure in ec instead of throwing while the process exits.
    std::error_code ec;
    std::filesystem::remove_all(g_Folder, ec);
}
} // namespace

// The order is the program's own: the window, the engine, the game, then input, the level
// structure and files, and the intro before play.
bool CDemoBenchApplication::StartToPlay()
{
    InitializeWindow();
    bool cancelled = false;
    if (!InitializeEngine(cancelled))
        return false;
    GetGame().Init();
    GetMainWindow().SetActiveInputHandle(GetInput().GetInputHandle());
    InitializeLevelStructure();
    InitializeMultimediaFiles();
    GetGame().RunIntro();
    GetGame().SetCurrentState(GS_GAME);
    // The state is checked after it is set, so a set that did not take gives false.
    return GetGame().GetCurrentState() == GS_GAME;
}

CKovoKeyScriptHook& DemoBenchKeyScript()
{
    return g_KeyScript;
}

int CDemoBenchApplication::GetGameFrames() const
{
    return KovoProgramHooksPlayFrames();
}

bool CDemoBenchApplication::Pass()
{
    ProcessMessages(true);
    CKovoGame& game = GetGame();
    game.HandleCurrentState();
    // A sub-level change asked for in the frame, as the run loop makes it.
    const std::string pending = game.GetPendingSubLevelChange();
    if (pending.empty())
        return false;
    game.ChangeToSubLevel(pending);
    // Cleared after the change so that the next pass does not make it again.
    game.SetPendingSubLevelChange(std::string());
    return true;
}

bool DemoBenchPlayKeys(const std::string& a_Path, std::string& a_Error)
{
    std::vector<KovoScriptedKey> keys;
    if (!ReadKeyScriptFile(a_Path, keys, a_Error))
    {
        a_Error = "cannot read the key script " + a_Path + ": " + a_Error;
        return false;
    }
    // The step is set on the class, before the keys are handed to the hook.
    CKovoKeyScriptHook::SetFixedStep(20);
    g_KeyScript.SetKeys(std::move(keys));
    return true;
}

void DemoBenchFrames(benchmark::State& a_State, CDemoBenchApplication* a_Application, const std::string& a_Error)
{
    if (a_Application == nullptr)
    {
        a_State.SkipWithError(a_Error.c_str());
        return;
    }
    const CKovoEngine& engine = CKovoEngine::Instance();
    if (engine.GetScreenWidth() != 640 || engine.GetScreenHeight() != 480)
    {
        a_State.SkipWithError("the screen is not 640 x 480");
        return;
    }
    // Each iteration is one pass, so a sub-level change and its load fall inside that iteration's
    // time.
    for (auto _ : a_State)
        a_Application->Pass();
    a_State.counters["frames"] = static_cast<double>(a_Application->GetGameFrames());
}

CDemoBenchApplication* StartDemoBenchProgram(const std::string& a_Name, std::string& a_Error,
                                             const std::function<bool(std::string&)>& a_InData,
                                             const std::function<CDemoBenchApplication*()>& a_Make)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (a_Name + "-" + std::to_string(::getpid()));
    g_Folder = folder;
    std::atexit(RemoveFolder);
    // A folder left from an earlier process with the same pid is cleared before the copy.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy(KOVO_DATA_DIR, folder, std::filesystem::copy_options::recursive);
    const std::string command = std::string(KOVO_DEMODATA) + " " + folder.string() + " >/dev/null";
    // kovo_demodata writes its data into the copy, and any nonzero status stops the start.
    if (std::system(command.c_str()) != 0)
    {
        a_Error = "kovo_demodata failed";
        return nullptr;
    }
    // The working folder changes only now, so a_InData and the program read the copy's settings.
    std::filesystem::current_path(folder);
    CNaloSetting::SetDefaultIniFileName(".\\DAREVED.INI");
    CKovoEngine::SetDriverFolder(KOVO_DRIVERS);
    KovoAddProgramHook(&g_KeyScript);
    if (a_InData && !a_InData(a_Error))
        return nullptr;
    // As the program's entry does before it makes the application.
    if (!CheckStartupSafety())
    {
        a_Error = "the start-up safety check failed";
        return nullptr;
    }
    // With a_Make, a benchmark makes its own derived application; the episode benchmark also
    // starts its clock there.
    CDemoBenchApplication* application = a_Make ? a_Make() : new CDemoBenchApplication;
    application->Initialize();
    if (!application->StartToPlay())
    {
        a_Error = "the program did not reach its first frame of play";
        return nullptr;
    }
    return application;
}
