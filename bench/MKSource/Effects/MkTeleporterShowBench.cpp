// Speed of one frame of the teleporter's show in a generated room through
// SoftDrv at 640 x 480: its 250 whirling sparks, five beams and the ring on
// the floor, updated, drawn and rendered; then the same with the flash on.
// The clock stands still while timed, so the frame's content stays. The
// engine wrapper starts once, outside the timing.
#include "MkTeleporterFX.h"

#include "Kovo3DBitmapFileName.h"
#include "KovoActorDefMgr.h"
#include "KovoCamera.h"
#include "KovoClock.h"
#include "KovoEngine.h"
#include "KovoGameLink.h"
#include "KovoGameObject.h"
#include "KovoSubLevel.h"

#include "NaloFileSystem.h"
#include "NaloMainWindow.h"

#include "BmpWriter/BmpWriter.h"
#include "Engine/Engine.h"
#include "Engine/Xform.h"
#include "LevelWriter.h"
#include "NSCallable.h"
#include "NSLinkTable.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
DWORD g_Now = 100000;
DWORD BenchTime() { return g_Now; }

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

class CBenchGame : public CKovoGameLink
{
public:
    CNSLinkTable& GetScriptEnv() override { return m_ScriptEnv; }
    int GetFactoryCount() override { return 0; }
    CKovoGOFactory* GetFactory(int) override { return nullptr; }
    CNSLinkTable m_ScriptEnv;
};

const char* const c_Room = "room 0 0 0 1024 192 1536\n"
                           "ambient 160 160 160\n"
                           "light 512 150 700 255 255 255 1600\n"
                           "start 512 40 1400 0\n";
// The camera looks down the room along -z from near its end.
constexpr float c_CameraZ = 1500.0f;

void WritePicture(const std::string& a_Name, uint32_t a_Color)
{
    constexpr int size = 32;
    std::vector<uint32_t> round(size * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int dx = 2 * x + 1 - size;
            const int dy = 2 * y + 1 - size;
            round[static_cast<size_t>(y * size + x)] = dx * dx + dy * dy <= size * size ? 0xFFFFFF : 0;
        }
    BmpWriter::WriteFile("Bitmaps/" + a_Name + ".bmp", BmpWriter::Solid24(size, size, a_Color));
    BmpWriter::WriteFile("Bitmaps/" + a_Name + "_a.bmp", BmpWriter::Make24(size, size, round));
}

// The program's start, once per process: a folder of its own with SoftDrv,
// the room and the teleporter's pictures.
struct Session
{
    std::filesystem::path m_Folder;
    CBenchGame m_Game;
    CBenchParts m_Parts;
    std::string m_Error;
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;

    Session()
    {
        m_Folder = std::filesystem::temp_directory_path() / ("mk_teleporter_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder / "Levels");
        std::filesystem::create_directories(m_Folder / "Bitmaps");
        std::filesystem::create_directories(m_Folder / "Actors");
        std::filesystem::copy_file(SOFTDRV_LIBRARY, m_Folder / "SoftDrv.so",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::current_path(m_Folder);
        std::atexit([] { std::filesystem::remove_all(Get().m_Folder); });
        std::vector<uint8_t> bytes;
        if (!LevelWriter::CompileLevel(c_Room, ".", bytes, m_Error))
            return;
        std::ofstream("Levels/Room.bsp", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        for (int i = 0; i < CNaloFileSystem::Instance()->GetFileNameCount(); ++i)
            if (const auto* name = dynamic_cast<const CKovo3DBitmapFileName*>(CNaloFileSystem::Instance()->GetFileName(i)))
                BmpWriter::WriteFile("Bitmaps/" + name->GetName(), BmpWriter::Solid24(8, 8, 0x808080));
        const std::pair<const char*, uint32_t> pictures[] = {
            {"blast", 0xFFD080}, {"fleuri", 0xFFFFFF}, {"EnergyBeam", 0xC0F0FF}, {"spark8", 0xA0FFFF}};
        for (const auto& [name, color] : pictures)
            WritePicture(name, color);
        // The software driver in a window of 640 x 480.
        std::filesystem::create_directories("Settings");
        std::ofstream("Settings/Computer.ini") << "[Display]\r\nForceSelectWindowedMode=1\r\n";
        CKovoClock::SetTimeSource(BenchTime);
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        CKovoGameLink::Install(&m_Game);
        CKovoEngine::SetParts(&m_Parts);
        CNaloMainWindow& window = CNaloMainWindow::CreateInstance();
        window.Create(nullptr, "Mirkel", 640, 480, false);
        bool userAbort = false;
        CKovoEngine& engine = CKovoEngine::Instance();
        if (!engine.Init(nullptr, window, userAbort))
        {
            m_Error = "the engine wrapper does not start";
            return;
        }
        m_SubLevel = new CKovoSubLevel("Room", "Room.bsp");
        m_SubLevel->Load();
        Xform look;
        Xform_SetIdentity(&look);
        Xform_Translate(&look, 512.0f, 60.0f, c_CameraZ);
        CNaloRCPointer<CKovoCamera> camera = engine.GetCurrentCamera();
        camera->SetTransform(look);
        camera->SetPosition(512.0f, 60.0f, c_CameraZ);
    }
    static Session& Get()
    {
        static Session* s_Session = new Session();
        return *s_Session;
    }

    void Frame(int a_Step)
    {
        g_Now += static_cast<DWORD>(a_Step);
        m_SubLevel->OnFrameCall();
        m_SubLevel->OnRender();
        CKovoEngine& engine = CKovoEngine::Instance();
        engine.BeginFrame();
        engine.RenderSubLevel(CNaloRCPointer<IKovoEngineSubLevel>(m_SubLevel.Get()));
        engine.EndFrame();
    }
};

// The show started 400 ahead of the camera and run on in 10 ms frames (a
// spark joins per frame) to
// a_Ms after "Show".
CMkTeleporterFX* StartShow(Session& a_Session, MkTeleporterFXEntity& a_Record, int a_Ms)
{
    auto* fx = static_cast<CMkTeleporterFX*>(CMkTeleporterFX::CreateFromEntity(&a_Record));
    a_Session.m_SubLevel->AddGameObject(fx);
    // Past the camera range test's first calls.
    for (int i = 0; i < 14; ++i)
        a_Session.Frame(20);
    fx->OnCommand("Show", nullptr, CNSArgList());
    for (int t = 0; t < a_Ms; t += 10)
        a_Session.Frame(10);
    return fx;
}

// Argument: the time into the show (5600: sparks, beams and ring; 6900:
// the flash after the ring).
void BM_TeleporterShowFrame(benchmark::State& a_State)
{
    Session& session = Session::Get();
    if (!session.m_Error.empty())
    {
        a_State.SkipWithError(session.m_Error.c_str());
        return;
    }
    MkTeleporterFXEntity record{{512.0f, 40.0f, c_CameraZ - 400.0f}, "tele", nullptr, 1, 8.0f, 0, 0, {}};
    CMkTeleporterFX* fx = StartShow(session, record, static_cast<int>(a_State.range(0)));
    for (auto _ : a_State)
        session.Frame(0);
    a_State.counters["sparks"] = fx->GetActiveSwarm();
    a_State.counters["ring"] = fx->GetRingOn();
    a_State.counters["flash"] = fx->GetFlashOn();
    fx->Destroy();
    session.Frame(0);
}
} // namespace

BENCHMARK(BM_TeleporterShowFrame)->ArgNames({"ms"})->Arg(5600)->Arg(6900)->Unit(benchmark::kMicrosecond);
