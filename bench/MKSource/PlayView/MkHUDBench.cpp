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

#include "BenchPageStart.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using benchpages::CBenchParts;
using benchpages::CBenchSubLevel;

// The targeted enemy's display values.
class CBenchEnemy : public CKovoGO, public IMkHudTarget
{
public:
    CBenchEnemy() : CKovoGO("Enemy") {}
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
        m_Folder = benchpages::EnterPageFolder("mk_hud_bench");
        if (!DemoHudIcons::Write(m_Folder) ||
            !BmpWriter::WriteFile("Bitmaps/hidefog.bmp", BmpWriter::Solid24(8, 8, 0x808080)))
        {
            m_Error = "cannot write the data";
            return;
        }
        m_SubLevel = benchpages::StartAt640(m_Parts, "HudBench", m_Error);
        if (m_SubLevel.Get() == nullptr)
            return;
        CKovoEngine& engine = CKovoEngine::Instance();
        m_Properties = std::make_unique<CMkPlayerProperties>(nullptr);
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
BENCHMARK(BM_FrameWithHud)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
