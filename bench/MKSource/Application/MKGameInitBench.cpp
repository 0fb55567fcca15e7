// Speed of the game's start: CMKGame::Init (the eight states, fonts,
// language, volumes, the preload list and the 37 factories) plus the
// factory pass over the demo level's entities. The world file is opened and
// the sub-level left outside the timing; the engine wrapper starts once.
#include "MKGame.h"

#include "KovoEngine.h"
#include "KovoEngineParts.h"
#include "KovoSubLevel.h"

#include "NaloFileSystem.h"
#include "NaloMainWindow.h"
#include "NaloSetting.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
// The program's start, once per process: a folder of its own with SoftDrv
// and the demo data, removed at exit.
struct Session
{
    std::filesystem::path m_Folder;
    CKovoEngineParts m_Parts;
    std::string m_Error;

    Session()
    {
        m_Folder = std::filesystem::temp_directory_path() / ("mk_game_init_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
        const std::string command = std::string(KOVO_DEMODATA) + " '" + m_Folder.string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
        {
            m_Error = "kovo_demodata failed";
            return;
        }
        std::filesystem::copy_file(SOFTDRV_LIBRARY, m_Folder / "SoftDrv.so",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::current_path(m_Folder);
        std::atexit([] { std::filesystem::remove_all(Get().m_Folder); });
        CNaloSetting::SetDefaultIniFileName(".\\DAREVED.INI");
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        CKovoEngine::SetDriverFolder(m_Folder.string());
        CKovoEngine::SetParts(&m_Parts);
        CNaloMainWindow& window = CNaloMainWindow::CreateInstance();
        window.Create(nullptr, "Mirkel", 640, 480, false);
        bool userAbort = false;
        if (!CKovoEngine::Instance().Init(nullptr, window, userAbort))
            m_Error = "the engine wrapper does not start";
    }
    static Session& Get()
    {
        static Session* s_Session = new Session();
        return *s_Session;
    }
};

void BM_GameInitAndFactoryPass(benchmark::State& a_State)
{
    Session& session = Session::Get();
    if (!session.m_Error.empty())
    {
        a_State.SkipWithError(session.m_Error.c_str());
        return;
    }
    int objects = 0;
    for (auto _ : a_State)
    {
        auto* game = new CMKGame;
        game->Init();
        a_State.PauseTiming();
        game->DeclareScriptEnv();
        CNaloRCPointer<CKovoSubLevel> subLevel(new CKovoSubLevel("SubLevel1_1", "Demo.bsp"));
        if (!subLevel->CreateWorldFromFile())
        {
            a_State.SkipWithError("the demo world does not open");
            delete game;
            return;
        }
        a_State.ResumeTiming();
        subLevel->CreateObjectsFromEntities();
        a_State.PauseTiming();
        objects = 0;
        for (CKovoGOListIterator it = subLevel->GetGameObjectList(); it.IsValid(); it.Next())
            ++objects;
        subLevel->Exit();
        subLevel.Release();
        delete game;
        a_State.ResumeTiming();
    }
    a_State.counters["objects"] = objects;
}
} // namespace

BENCHMARK(BM_GameInitAndFactoryPass)->Unit(benchmark::kMillisecond);
