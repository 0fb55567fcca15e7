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

#include "BenchEngine.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using benchengine::g_Now;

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

constexpr float c_CameraZ = benchengine::CBenchRoom::c_CameraZ;

// The program's start, once per process: the room, the pictures and a
// walker actor to die in smoke.
struct Session : benchengine::CBenchRoom
{
    Session()
        : CBenchRoom("mk_effects_bench", {{"kaboom", 0xFFC040},
                                          {"kaboom2", 0xF0F0FF},
                                          {"strail", 0xE0E0E0},
                                          {"score0", 0xFF4040},
                                          {"score1", 0xFF9020},
                                          {"score2", 0xFFFF40},
                                          {"score3", 0x40FFFF},
                                          {"score4", 0x6060FF},
                                          {"MkSdw", 0x101010},
                                          {"crosshair", 0x40FF40}})
    {
        ActorWriter::BuildWalkerActor().WriteToPath("Actors/walker.act");
        Start();
    }
    static Session& Get()
    {
        static Session* s_Session = new Session();
        return *s_Session;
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
