// The demo route's frames of play (tools/demo/DemoRoute.keys) at 640 x 480
// through SoftDrv, as the program runs them: each iteration is one pass of
// the run loop (message processing, which plays the key script and steps the
// fixed 20 ms clock, then the current state's frame). The iterations are the
// route's frames, so the time per iteration is the mean game frame of the
// route. The program is started once, up to its first frame of play, in a
// temporary copy of the demo data.
#include "KovoDemoApplication.h"
#include "KovoDemoGame.h"
#include "KovoDemoInput.h"
#include "KovoEngine.h"
#include "KovoGameState.h"
#include "KovoInput.h"
#include "KovoWinMain.h"

#include "NaloMainWindow.h"
#include "NaloSetting.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace
{
// The route ends with the quit key at this frame of play.
constexpr int ROUTE_FRAMES = 800;

class CRouteApplication : public CKovoDemoApplication
{
public:
    CRouteApplication() : CKovoDemoApplication("Kovo") {}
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
    // One pass of the run loop.
    void Pass()
    {
        ProcessMessages(true);
        GetGame().HandleCurrentState();
    }
};

std::filesystem::path g_Folder;
void RemoveFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(g_Folder, ec);
}

CRouteApplication* StartProgram(std::string& a_Error)
{
    std::ifstream in(KOVO_ROUTE_KEYS);
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<KovoScriptedKey> keys;
    if (!in || !ReadKeyScript(text.str(), keys, a_Error))
    {
        a_Error = "cannot read the route " + std::string(KOVO_ROUTE_KEYS) + " " + a_Error;
        return nullptr;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kovo-route-bench-" + std::to_string(::getpid()));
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
    CKovoDemoInput::SetFixedStep(20);
    CKovoDemoApplication::SetKeyScript(std::move(keys));
    if (!CheckStartupSafety())
    {
        a_Error = "the start-up safety check failed";
        return nullptr;
    }
    auto* application = new CRouteApplication;
    application->Initialize();
    if (!application->StartToPlay())
    {
        a_Error = "the program did not reach its first frame of play";
        return nullptr;
    }
    return application;
}

void BM_RouteFrame640x480(benchmark::State& a_State)
{
    std::string error;
    CRouteApplication* application = StartProgram(error);
    if (application == nullptr)
    {
        a_State.SkipWithError(error.c_str());
        return;
    }
    const CKovoEngine& engine = CKovoEngine::Instance();
    if (engine.GetScreenWidth() != 640 || engine.GetScreenHeight() != 480)
    {
        a_State.SkipWithError("the screen is not 640 x 480");
        return;
    }
    for (auto _ : a_State)
        application->Pass();
    a_State.counters["frames"] = static_cast<double>(application->GetGameFrames());
}
// One run of the route's frames, however short the smoke run asks.
BENCHMARK(BM_RouteFrame640x480)->Iterations(ROUTE_FRAMES - 1)->Unit(benchmark::kMillisecond);
} // namespace
