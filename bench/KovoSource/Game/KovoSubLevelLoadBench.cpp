// Speed of loading the demo level: from the world file to the first frame
// rendered through SoftDrv (no sound), each round a fresh load after the
// last round's Exit. The engine wrapper starts once, outside the timing.
#include "Kovo3DBitmapFileName.h"
#include "KovoActorDefMgr.h"
#include "KovoEngine.h"
#include "KovoGOFactory.h"
#include "KovoGameLink.h"
#include "KovoGameObject.h"
#include "KovoSubLevel.h"

#include "NaloFileSystem.h"
#include "NaloMainWindow.h"

#include "Bitmap/Bitmap.h"
#include "Camera.h"
#include "Engine/Engine.h"
#include "Engine/Xform.h"
#include "BmpWriter/BmpWriter.h"
#include "LevelWriter.h"
#include "NSLinkTable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
class CNoSound : public IKovoEngineSoundSystem
{
public:
    bool Init(HWND) override { return false; }
};

class CBenchParts : public IKovoEngineParts
{
public:
    std::unique_ptr<IKovoEngineSoundSystem> CreateSoundSystem() override { return std::make_unique<CNoSound>(); }
    std::unique_ptr<IKovoEngineActorDefMgr> CreateActorDefMgr() override { return std::make_unique<CKovoActorDefMgr>(); }
};

class CDoor : public CKovoGO
{
public:
    using CKovoGO::CKovoGO;
    Vec3d GetPosition() override { return Vec3d{0.0f, 0.0f, 0.0f}; }
    bool SetPosition(const Vec3d&) override { return true; }
};

const CEntityName c_DoorName("DoorModel");

class CDoorFactory : public CKovoGOFactory
{
public:
    CDoorFactory() : CKovoGOFactory(c_DoorName) {}
    CKovoGO* CreateFromEntity(CKovoWayPointSystem*, void*) override
    {
        return new CDoor(CKovoGO::MakeObjectName(nullptr, "Door"));
    }
};

class CBenchGame : public CKovoGameLink
{
public:
    CNSLinkTable& GetScriptEnv() override { return m_ScriptEnv; }
    int GetFactoryCount() override { return 1; }
    CKovoGOFactory* GetFactory(int) override { return m_Door.Get(); }
    CNSLinkTable m_ScriptEnv;
    CNaloRCPointer<CKovoGOFactory> m_Door{new CDoorFactory()};
};

// The program's start, once per process (the main window and the engine
// wrapper live once per run): a folder of its own with SoftDrv and the
// demo level, removed at exit.
struct Session
{
    std::filesystem::path m_Folder;
    CBenchGame m_Game;
    CBenchParts m_Parts;
    geCamera* m_Camera = nullptr;
    std::string m_Error;

    Session()
    {
        m_Folder = std::filesystem::temp_directory_path() / ("kovo_load_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder / "Levels");
        std::filesystem::create_directories(m_Folder / "Bitmaps");
        std::filesystem::copy_file(SOFTDRV_LIBRARY, m_Folder / "SoftDrv.so",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::current_path(m_Folder);
        std::atexit([] { std::filesystem::remove_all(Get().m_Folder); });
        if (!LevelWriter::CompileLevelFile(KOVO_DEMO_LEVEL, "Levels/Demo.bsp", m_Error))
            return;
        // Every world bitmap a load adds, among them the one the engine
        // wrapper's empty world shows, "hidefog.bmp".
        for (int i = 0; i < CNaloFileSystem::Instance()->GetFileNameCount(); ++i)
            if (const auto* name = dynamic_cast<const CKovo3DBitmapFileName*>(CNaloFileSystem::Instance()->GetFileName(i)))
                if (!BmpWriter::WriteFile("Bitmaps/" + name->GetName(), BmpWriter::Solid24(8, 8, 0x808080)))
                {
                    m_Error = "cannot write Bitmaps/" + name->GetName();
                    return;
                }
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        CKovoGameLink::Install(&m_Game);
        CKovoEngine::SetParts(&m_Parts);
        CNaloMainWindow& window = CNaloMainWindow::CreateInstance();
        window.Create(nullptr, "Mirkel", 400, 300, false);
        bool userAbort = false;
        CKovoEngine& engine = CKovoEngine::Instance();
        if (!engine.Init(nullptr, window, userAbort))
        {
            m_Error = "the engine wrapper does not start";
            return;
        }
        const geRect rect{0, engine.GetScreenWidth() - 1, 0, engine.GetScreenHeight() - 1};
        m_Camera = geCamera_Create(2.0f, &rect);
        Xform look;
        Xform_SetIdentity(&look);
        Xform_SetTranslation(&look, 128.0f, 40.0f, 256.0f);
        geCamera_SetWorldSpaceXForm(m_Camera, &look);
    }
    static Session& Get()
    {
        static Session* s_Session = new Session();
        return *s_Session;
    }
};

void BM_LoadDemoLevel(benchmark::State& a_State)
{
    Session& session = Session::Get();
    if (!session.m_Error.empty())
    {
        a_State.SkipWithError(session.m_Error.c_str());
        return;
    }
    geEngine* engine = CKovoEngine::Instance().GetEngine();
    CNaloRCPointer<CKovoSubLevel> subLevel(new CKovoSubLevel("Demo", "Demo.bsp"));
    for (auto _ : a_State)
    {
        subLevel->Load();
        geEngine_BeginFrame(engine, session.m_Camera, 1);
        geEngine_RenderWorld(engine, subLevel->GetEngineWorld(), session.m_Camera);
        geEngine_EndFrame(engine);
        a_State.PauseTiming();
        subLevel->Exit();
        a_State.ResumeTiming();
    }
}
} // namespace

BENCHMARK(BM_LoadDemoLevel)->Unit(benchmark::kMillisecond);
