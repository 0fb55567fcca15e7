// Speed of one frame of the game's effects: ten death-smoke clouds, a blast,
// a vanish whirl, a pick-up sparkle, the blob shadow and the target marker
// in a generated room, updated, drawn and rendered through SoftDrv, against
// the same frame of the empty room. The clock stands still while timed, so
// every particle stays alive and every quad is drawn in each round. The
// engine wrapper starts once, outside the timing; `taskset -c 0` gives the
// one-core figure.
#include "MkBlastEffect.h"
#include "MkPickUpEffect.h"
#include "MkShadowEffect.h"
#include "MkSmokeEffect.h"
#include "MkTargetEffect.h"
#include "MkVanishEffect.h"

#include "Kovo3DBitmapFileName.h"
#include "KovoActor.h"
#include "KovoActorDefMgr.h"
#include "KovoActorSettings.h"
#include "KovoCamera.h"
#include "KovoClock.h"
#include "KovoEngine.h"
#include "KovoGameLink.h"
#include "KovoGameObject.h"
#include "KovoSubLevel.h"

#include "NaloFileSystem.h"
#include "NaloMainWindow.h"

#include "ActorWriter/DemoActors.h"
#include "BmpWriter/BmpWriter.h"
#include "Engine/Engine.h"
#include "Engine/Xform.h"
#include "LevelWriter.h"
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

// A plain object the shadow and the marker follow.
class CPost : public CKovoGO
{
public:
    CPost(const std::string& a_Name, const Vec3d& a_Position) : CKovoGO(a_Name), m_Position(a_Position) {}
    Vec3d GetPosition() override { return m_Position; }
    bool SetPosition(const Vec3d& a_Position) override
    {
        m_Position = a_Position;
        return true;
    }
    Vec3d m_Position;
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
// the room, the pictures and a walker actor to die in smoke.
struct Session
{
    std::filesystem::path m_Folder;
    CBenchGame m_Game;
    CBenchParts m_Parts;
    std::string m_Error;
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;

    Session()
    {
        m_Folder = std::filesystem::temp_directory_path() / ("mk_effects_bench_" + std::to_string(::getpid()));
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
            {"kaboom", 0xFFC040}, {"kaboom2", 0xF0F0FF}, {"strail", 0xE0E0E0}, {"score0", 0xFF4040},
            {"score1", 0xFF9020}, {"score2", 0xFFFF40},  {"score3", 0x40FFFF}, {"score4", 0x6060FF},
            {"MkSdw", 0x101010},  {"crosshair", 0x40FF40}};
        for (const auto& [name, color] : pictures)
            WritePicture(name, color);
        ActorWriter::BuildWalkerActor().WriteToPath("Actors/walker.act");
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

// Every effect of the frame, started, with the clock run on until all their
// particles are out and alive; removed again at the end. The effects lie
// a_Distance ahead of the camera, the smoke clouds a_Spread apart.
class CEffects
{
public:
    CEffects(Session& a_Session, float a_Distance, float a_Spread) : m_Session(a_Session)
    {
        CKovoSubLevel& level = *a_Session.m_SubLevel;
        const float z = c_CameraZ - a_Distance;
        auto* enemy = new CKovoActor("Enemy#0", "walker");
        level.AddGameObject(enemy);
        for (int i = 0; i < 10; ++i)
        {
            auto* smoke = new CMkSmokeEffect(CKovoGO::MakeUniqueName("EnemySmokeEffect"));
            level.AddGameObject(smoke);
            enemy->SetPosition(Vec3d{512.0f + a_Spread * (static_cast<float>(i) - 4.5f), 0.0f, z});
            smoke->Start(enemy, i % 5);
            m_Objects.push_back(smoke);
        }
        enemy->Destroy();
        auto* blast = new CMkBlastEffect(CKovoGO::MakeUniqueName("GargoyleBlast"));
        level.AddGameObject(blast);
        blast->Start(Vec3d{362.0f, 60.0f, z + 30.0f}, Vec3d{662.0f, 60.0f, z + 30.0f}, 100000, Vec3d{});
        auto* hero = new CPost("Hero#0", Vec3d{512.0f, 40.0f, z + 80.0f});
        level.AddGameObject(hero);
        auto* jester = new CPost("Jester#0", Vec3d{586.0f, 40.0f, z + 30.0f});
        level.AddGameObject(jester);
        auto* vanish = new CMkVanishEffect(CKovoGO::MakeUniqueName("JesterVanish"));
        level.AddGameObject(vanish);
        vanish->Start(jester, 1);
        auto* sparkle = new CMkPickUpEffect(CKovoGO::MakeUniqueName("CoinPickUpEffect"));
        level.AddGameObject(sparkle);
        auto* shadow = new CMkShadowEffect(CKovoGO::MakeUniqueName("MkActorShadow"));
        level.AddGameObject(shadow);
        shadow->AttachTo(hero);
        m_Marker = new CMkTargetEffect(CKovoGO::MakeUniqueName("targetcursor"));
        level.AddGameObject(m_Marker);
        m_Marker->SetTarget(jester);
        m_Objects.insert(m_Objects.end(), {blast, hero, jester, vanish, sparkle, shadow, m_Marker});
        // Past the camera range test's first 13 calls and every launch: the
        // blast's fifteen drops, the whirl's fifteen particles (40 ms apart
        // on 20 ms frames); the one-second sparkle starts late enough to live.
        for (int i = 0; i < 50; ++i)
        {
            if (i == 40)
                sparkle->Start(456.0f, 30.0f, z + 60.0f, 2);
            Frame(20);
        }
        m_Vanish = vanish;
        m_Sparkle = sparkle;
    }
    ~CEffects()
    {
        for (CKovoGO* object : m_Objects)
            object->Destroy();
        m_Session.Frame(0);
        CKovoActorSettings::DeleteAll();
    }
    CEffects(const CEffects&) = delete;
    CEffects& operator=(const CEffects&) = delete;

    // The hero drives its marker from its own frame and render.
    void Frame(int a_Step)
    {
        m_Marker->Frame(static_cast<int32_t>(g_Now), a_Step);
        m_Marker->Render();
        m_Session.Frame(a_Step);
    }

    Session& m_Session;
    CMkTargetEffect* m_Marker = nullptr;
    CMkVanishEffect* m_Vanish = nullptr;
    CMkPickUpEffect* m_Sparkle = nullptr;
    std::vector<CKovoGO*> m_Objects;
};

void BM_EmptyRoomFrame(benchmark::State& a_State)
{
    Session& session = Session::Get();
    if (!session.m_Error.empty())
    {
        a_State.SkipWithError(session.m_Error.c_str());
        return;
    }
    for (auto _ : a_State)
        session.Frame(0);
    a_State.counters["width"] = CKovoEngine::Instance().GetScreenWidth();
    a_State.counters["height"] = CKovoEngine::Instance().GetScreenHeight();
}

// Arguments: the distance of the effects from the camera, the space between
// the clouds, and whether the user polygons are drawn (0 times the effects'
// own work and the engine's handling of their polygons only).
void BM_EffectsFrame(benchmark::State& a_State)
{
    Session& session = Session::Get();
    if (!session.m_Error.empty())
    {
        a_State.SkipWithError(session.m_Error.c_str());
        return;
    }
    CEffects effects(session, static_cast<float>(a_State.range(0)), static_cast<float>(a_State.range(1)));
    const bool draw = a_State.range(2) != 0;
    if (!draw)
        EngineRenderFlags &= ~GE_RENDER_USER_POLYS;
    for (auto _ : a_State)
        effects.Frame(0);
    EngineRenderFlags |= GE_RENDER_USER_POLYS;
    int live = 0;
    for (const CMkVanishEffect::CElement& element : effects.m_Vanish->m_Particles)
        live += element.m_Particle.m_Active;
    a_State.counters["vanish_live"] = live;
    a_State.counters["sparkle_on"] = effects.m_Sparkle->IsActive();
}
} // namespace

BENCHMARK(BM_EmptyRoomFrame)->Unit(benchmark::kMicrosecond);
// Near: the ten clouds stacked 16 apart 200 ahead, the heaviest overdraw.
// Far: spread across the room 800 ahead.
BENCHMARK(BM_EffectsFrame)
    ->ArgNames({"distance", "spread", "draw"})
    ->Args({200, 16, 1})
    ->Args({800, 88, 1})
    ->Args({200, 16, 0})
    ->Unit(benchmark::kMicrosecond);
