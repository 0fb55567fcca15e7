// One frame of play (GS_GAME) of the program on the demo data, at 640 x 480
// through SoftDrv: the sub-level's frame step, the world drawn by the
// software driver, the overlays and the frame shown (headless: into the
// window's memory copy). The program is started once, up to its first frame
// of play, in a temporary copy of the demo data.
#include "KovoDemoApplication.h"
#include "KovoDemoGame.h"
#include "KovoEngine.h"
#include "KovoGameState.h"
#include "KovoInput.h"
#include "KovoWinMain.h"

#include "NaloMainWindow.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace
{
// The application's start-up steps without the run loop, which the
// benchmark replaces.
class CBenchApplication : public CKovoDemoApplication
{
public:
    CBenchApplication() : CKovoDemoApplication("Kovo") {}
    using CKovoApplication::Initialize;
    bool StartToPlay()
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
        return GetGame().GetCurrentState() == GS_GAME;
    }
};

std::filesystem::path g_Folder;
void RemoveFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(g_Folder, ec);
}

CBenchApplication* StartProgram(std::string& a_Error)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kovo-frame-bench-" + std::to_string(::getpid()));
    g_Folder = folder;
    std::atexit(RemoveFolder);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy(KOVO_DATA_DIR, folder, std::filesystem::copy_options::recursive);
    const std::string command = std::string(KOVO_DEMODATA) + " " + folder.string() + " >/dev/null";
    if (std::system(command.c_str()) != 0)
    {
        a_Error = "kovo_demodata failed";
        return nullptr;
    }
    std::filesystem::current_path(folder);
    CNaloSetting::SetDefaultIniFileName(".\\DAREVED.INI");
    CKovoEngine::SetDriverFolder(KOVO_DRIVERS);
    // As the program's entry does before it makes the application.
    if (!CheckStartupSafety())
    {
        a_Error = "the start-up safety check failed";
        return nullptr;
    }
    auto* application = new CBenchApplication;
    application->Initialize();
    if (!application->StartToPlay())
    {
        a_Error = "the program did not reach its first frame of play";
        return nullptr;
    }
    return application;
}

void BM_GameFrame640x480(benchmark::State& a_State)
{
    static std::string s_Error;
    static CBenchApplication* s_Application = StartProgram(s_Error);
    if (s_Application == nullptr)
    {
        a_State.SkipWithError(s_Error.c_str());
        return;
    }
    CKovoGame& game = s_Application->GetGame();
    const CKovoEngine& engine = CKovoEngine::Instance();
    if (engine.GetScreenWidth() != 640 || engine.GetScreenHeight() != 480)
    {
        a_State.SkipWithError("the screen is not 640 x 480");
        return;
    }
    for (auto _ : a_State)
        game.HandleCurrentState();
    a_State.counters["frames"] = static_cast<double>(a_State.iterations());
}
BENCHMARK(BM_GameFrame640x480)->Unit(benchmark::kMillisecond);
} // namespace
