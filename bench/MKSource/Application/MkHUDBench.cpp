// Speed of the heads-up display in mode 1 with every group (lives, health,
// score, potions and a target) on the demo's icons, through SoftDrv at
// 640 x 480: the drawing alone inside a frame, and whole frames with and
// without the display, whose difference is the display's full cost.
#include "DemoHudIcons.h"
#include "IMkHudTarget.h"
#include "MkHUD.h"
#include "MkPlayerProperties.h"

#include "IKovoEngineParts.h"
#include "IKovoEngineSubLevel.h"
#include "KovoDriverDialog.h"
#include "KovoEngine.h"
#include "KovoGameObject.h"

#include "NaloFileSystem.h"
#include "NaloMainWindow.h"

#include "BmpWriter/BmpWriter.h"
#include "Window/PlatformDialog.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Sound system that declines to start: Init answers false for any window handle, and it overrides
// no other member.
class CNoSound : public IKovoEngineSoundSystem
{
public:
    bool Init(HWND) override { return false; }
};

// Actor definition manager with nothing overridden, so it keeps the interface's own behaviour.
class CNoActors : public IKovoEngineActorDefMgr
{
};

// Handed to CKovoEngine::SetParts by the session; each Create call returns a new object that the
// caller owns through its unique_ptr.
class CBenchParts : public IKovoEngineParts
{
public:
    std::unique_ptr<IKovoEngineSoundSystem> CreateSoundSystem() override { return std::make_unique<CNoSound>(); }
    std::unique_ptr<IKovoEngineActorDefMgr> CreateActorDefMgr() override { return std::make_unique<CNoActors>(); }
};

// A sub-level over a world of the benchmark's own.
class CBenchSubLevel : public IKovoEngineSubLevel
{
public:
    CBenchSubLevel(geWorld* a_World, geEngine* a_Engine) : m_World(a_World), m_Engine(a_Engine) {}
    const std::string& GetName() const override { return m_Name; }
    geWorld* GetEngineWorld() const override { return m_World; }
    geEngine* GetEngine() const override { return m_Engine; }
    // Matches by the raw pointer held, so two counted pointers to one bitmap count as the same; a
    // linear scan over the bitmaps added so far.
    bool GetBitmapHasBeenAdded(const CNaloRCPointer<CKovoBitmap>& a_Bitmap) const override
    {
        for (const CNaloRCPointer<CKovoBitmap>& bitmap : m_Bitmaps)
            if (bitmap.Get() == a_Bitmap.Get())
                return true;
        return false;
    }
    // The bitmap is kept only once the world has accepted it; on success this sub-level is also
    // entered, under its name "HudBench", in the bitmap's own sub-level list, so each side can
    // find the other.
    bool AddBitmap(const CNaloRCPointer<CKovoBitmap>& a_Bitmap) override
    {
        if (!geWorld_AddBitmap(m_World, a_Bitmap->GetEngineBitmap()))
            return false;
        m_Bitmaps.push_back(a_Bitmap);
        a_Bitmap->GetSubLevels().Insert(m_Name, CNaloRCPointer<IKovoEngineSubLevel>(this));
        return true;
    }
    // Removal is always refused, so added bitmaps stay in the world and in m_Bitmaps.
    bool RemoveBitmap(const CNaloRCPointer<CKovoBitmap>&) override { return false; }

private:
    std::string m_Name = "HudBench";
    geWorld* m_World;
    geEngine* m_Engine;
    std::vector<CNaloRCPointer<CKovoBitmap>> m_Bitmaps;
};

// The targeted enemy's display values.
class CBenchEnemy : public CKovoGO, public IMkHudTarget
{
public:
    // Fixed figures (kind 7, 13 of 20 health) give the target group the same values every frame.
    CBenchEnemy() : CKovoGO("Enemy") {}
    // Always at the origin; SetPosition reports success but keeps nothing.
    Vec3d GetPosition() override { return {0.0f, 0.0f, 0.0f}; }
    bool SetPosition(const Vec3d&) override { return true; }
    int GetKindNumber() override { return 7; }
    float GetFullHealth() override { return 20.0f; }
    float GetRemainingHealth() override { return 13.0f; }
};

// The program's start, once per process: a folder of its own with SoftDrv,
// the demo's icons and a player profile, removed at exit.
struct Session
{
    std::filesystem::path m_Folder;
    CBenchParts m_Parts;
    std::string m_Error;
    CNaloRCPointer<CBenchSubLevel> m_SubLevel;
    std::unique_ptr<CMkPlayerProperties> m_Properties;
    std::unique_ptr<CBenchEnemy> m_Enemy;
    std::unique_ptr<CMkHUD> m_Display;

    Session()
    {
        // The process id in the folder name keeps runs started at the same time apart.
        m_Folder = std::filesystem::temp_directory_path() / ("mk_hud_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder / "Settings");
        std::filesystem::copy_file(SOFTDRV_LIBRARY, m_Folder / "SoftDrv.so",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::current_path(m_Folder);
        // The handler captures nothing and reaches the folder through Get(); this works because
        // the session made there is never deleted.
        std::atexit([] { std::filesystem::remove_all(Get().m_Folder); });
        // Written before the engine starts, since the engine's start reads it along with the
        // driver dialog answered below.
        std::ofstream(m_Folder / "Settings" / "Computer.ini") << "[Display]\r\nAutoSelectDriver=0\r\n";
        if (!DemoHudIcons::Write(m_Folder) ||
            !BmpWriter::WriteFile("Bitmaps/hidefog.bmp", BmpWriter::Solid24(8, 8, 0x808080)))
        {
            m_Error = "cannot write the data";
            return;
        }
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        CKovoEngine::SetParts(&m_Parts);
        // Answers the driver dialog by picking entry 1 of the driver list and entry 5 of the mode
        // list, then OK; the width check below confirms the choice.
        PlatformSetDialogScript([](HWND a_Dialog) {
            PlatformDialogSelect(a_Dialog, IDC_DRIVER_LIST, 1);
            PlatformDialogSelect(a_Dialog, IDC_MODE_LIST, 5);
            PlatformDialogClick(a_Dialog, IDC_DRIVER_OK);
        });
        CNaloMainWindow& window = CNaloMainWindow::CreateInstance();
        // The window's size is not the screen size; the width tested next is the engine's own
        // screen width.
        window.Create(nullptr, "Mirkel", 400, 300, false);
        bool userAbort = false;
        CKovoEngine& engine = CKovoEngine::Instance();
        if (!engine.Init(nullptr, window, userAbort) || engine.GetScreenWidth() != 640)
        {
            m_Error = "the engine wrapper does not start at 640 x 480 (" + std::to_string(engine.GetScreenWidth()) + ")";
            return;
        }
        // The sub-level wraps a world created here and is registered with the engine before the
        // display uses it.
        m_SubLevel = CNaloRCPointer<CBenchSubLevel>(new CBenchSubLevel(geWorld_Create(nullptr), engine.GetEngine()));
        engine.AddSubLevel(CNaloRCPointer<IKovoEngineSubLevel>(m_SubLevel.Get()));
        m_Properties = std::make_unique<CMkPlayerProperties>(nullptr);
        // A score and potions above zero give those groups digits to draw.
        m_Properties->AddScore(12345);
        m_Properties->AddPotions(7);
        m_Enemy = std::make_unique<CBenchEnemy>();
        m_Display = std::make_unique<CMkHUD>(m_Properties.get());
        m_Display->ChangeSubLevel(nullptr, m_SubLevel.Get(), 12, engine.GetBitmapMgr());
        m_Display->SetTargetEnemy(m_Enemy.get());
    }
    static Session& Get()
    {
        static Session* s_Session = new Session();
        return *s_Session;
    }
};

// BeginFrame and EndFrame run once, outside the loop, so only the drawing calls are timed, all
// into one frame.
void BM_HudModeOneDraw(benchmark::State& a_State)
{
    Session& session = Session::Get();
    if (!session.m_Error.empty())
    {
        a_State.SkipWithError(session.m_Error.c_str());
        return;
    }
    CKovoEngine& engine = CKovoEngine::Instance();
    engine.BeginFrame();
    for (auto _ : a_State)
        session.m_Display->Draw(engine);
    engine.EndFrame();
}

// range(0) picks the row: 0 times bare frames, 1 adds the display; if row 1 takes 900 µs and row 0
// takes 700 µs, the display costs 200 µs.
void BM_FrameWithHud(benchmark::State& a_State)
{
    Session& session = Session::Get();
    if (!session.m_Error.empty())
    {
        a_State.SkipWithError(session.m_Error.c_str());
        return;
    }
    CKovoEngine& engine = CKovoEngine::Instance();
    const bool withHud = a_State.range(0) != 0;
    for (auto _ : a_State)
    {
        engine.BeginFrame();
        if (withHud)
            session.m_Display->Draw(engine);
        engine.EndFrame();
    }
}
} // namespace

BENCHMARK(BM_HudModeOneDraw)->Unit(benchmark::kMicrosecond);
// Two rows, BM_FrameWithHud/0 and BM_FrameWithHud/1, whose difference gives the display's cost.
BENCHMARK(BM_FrameWithHud)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
