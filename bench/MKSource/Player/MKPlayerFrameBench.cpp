// Speed of one frame of the hero with its follow camera, of one Move step
// walking and jumping, of the target choice and of a sub-level update while
// the hero shoots at a target, in the demo level
// (SoftDrv, sound into the null sink): the framework player's frame with its collisions,
// the body placed and animated, and the camera's placement with its wall
// tests. The engine wrapper starts once, outside the timing.
#include "CharAnimActor.h"
#include "MKPlayer.h"
#include "MkPlayerProperties.h"
#include "MkInput.h"
#include "MkPlayerInput.h"

#include "Kovo3DBitmapFileName.h"
#include "KovoEngineParts.h"
#include "KovoBitMapResource.h"
#include "KovoClock.h"
#include "KovoEngine.h"
#include "KovoGame.h"
#include "KovoGameState.h"
#include "KovoSubLevelSettings.h"
#include "IMkTargetList.h"
#include "KovoActor.h"
#include "KovoGameLink.h"
#include "KovoPlayerGameLink.h"
#include "KovoPlayerMechanismsLink.h"
#include "KovoSubLevel.h"

#include "NaloFileSystem.h"
#include "NaloGeometry.h"
#include "NaloMainWindow.h"

#include "ActorWriter/DemoActors.h"
#include "BmpWriter/BmpWriter.h"
#include "LevelWriter.h"
#include "NSLinkTable.h"

#include "BenchEnemies.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
using benchengine::CBenchGame;
using benchengine::g_Now;

// The program's start-up links Fire to the application's input; here the
// benchmark holds it.
class CHeroGame : public CKovoPlayerGameLink
{
public:
    bool m_Fire = false;
    CKovoPlayer* CreatePlayer() override { return new CMKPlayer(); }
    void RequestSubLevel(const std::string&) override {}
    void RequestRestart() override {}
    bool IsFirePressed() override { return m_Fire; }
};

// The game's target list comes with the enemies, which are not built yet:
// this one answers one body at once, so only the hero's side is measured.
class COneTarget : public IMkTargetList
{
public:
    CKovoGO* m_Target = nullptr;
    void FreezeEnemies() override {}
    void UnFreezeEnemies() override {}
    int FindTarget(CKovoGO&, float, float, float, CKovoGO*& a_TargetActor, CKovoGO*& a_TargetButton) override
    {
        a_TargetActor = m_Target;
        a_TargetButton = nullptr;
        return m_Target != nullptr ? TARGET_ACTOR : TARGET_NONE;
    }
};

CNaloRCPointer<IKovoEngineSubLevel> g_Current;

struct Session
{
    CBenchGame m_Game;
    CHeroGame m_HeroGame;
    CKovoPlayerMechanismsLink m_Mechanisms;
    CKovoEngineParts m_Parts;
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
    CMKPlayer* m_Hero = nullptr;
    // The projectiles read their settings by the game's difficulty.
    std::unique_ptr<benchengine::CDifficultyGame> m_DifficultyGame;
    COneTarget m_Targets;
    std::string m_Error;

    Session()
    {
        g_Now = 5000;
        benchengine::EnterBenchFolder("mk_hero_bench");
        if (!LevelWriter::CompileLevelFile(KOVO_DEMO_LEVEL, "Levels/Demo.bsp", m_Error))
            return;
        ActorWriter::BuildHeroActor().WriteToPath("Actors/Mirkel.act");
        if (!benchengine::WriteWorldBitmaps(m_Error) || !benchengine::StartEngine(m_Parts, m_Game, 400, 300, m_Error))
            return;
        m_SubLevel = CNaloRCPointer<CKovoSubLevel>(new CKovoSubLevel("SubLevel1_1", "Demo.bsp"));
        m_SubLevel->Load();
        g_Current = CNaloRCPointer<IKovoEngineSubLevel>(m_SubLevel.Get());
        CKovoBitMapResource::SetCurrentSubLevelFunc([] { return g_Current; });
        CKovoPlayerGameLink::Install(&m_HeroGame);
        CKovoPlayerMechanismsLink::Install(&m_Mechanisms);
        CKovoGO* player = m_Mechanisms.CreatePlayer(m_SubLevel);
        m_Hero = dynamic_cast<CMKPlayer*>(player);
        if (m_Hero == nullptr)
        {
            m_Error = "no hero";
            return;
        }
        m_SubLevel->AddGameObject(player);
        m_SubLevel->SetPlayer(player);
    }
    // A target 200 units ahead for the shooting cases, the game for the
    // projectiles' difficulty, the hero's plain shot.
    void ArmHero()
    {
        if (m_DifficultyGame != nullptr)
            return;
        m_DifficultyGame = benchengine::MakeNormalGame();
        CKovoGameLink::Install(&m_Game);
        CKovoBitMapResource::SetCurrentSubLevelFunc([] { return g_Current; });
        auto* body = new CKovoActor("BenchTarget", "Mirkel.act");
        body->SetActive(true);
        // The same target for every iteration: the shots do not break it.
        body->m_Destroyable = false;
        m_SubLevel->AddGameObject(body);
        const Vec3d ahead = HeadingToVector(m_Hero->GetHeading());
        Vec3d at = m_Hero->GetPosition();
        body->SetPosition(Vec3d{at.x + ahead.x * 200.0f, at.y, at.z + ahead.z * 200.0f});
        m_Targets.m_Target = body;
        IMkTargetList::Install(&m_Targets);
        m_Hero->GetMkProperties().SetSkills(1);
    }
    static Session& Get()
    {
        static Session* s_Session = new Session();
        return *s_Session;
    }
};

void BM_HeroFrame(benchmark::State& a_State)
{
    Session& session = Session::Get();
    if (!benchengine::Started(a_State, session.m_Error))
        return;
    for (auto _ : a_State)
    {
        g_Now += 20;
        session.m_Hero->OnFrameCall(static_cast<int32_t>(g_Now), 20);
    }
}

// The jump key as the only key, without key bindings or a window.
class CJumpKey : public CMkInput
{
public:
    bool m_Down = false;

protected:
    bool IsAction(const std::string& a_Name, bool, int) override { return m_Down && a_Name == "Jump"; }
};

// One Move step of the walk from the hero's place, with its sweeps, the
// step test at a wall and the floor probe.
void BM_HeroMoveWalk(benchmark::State& a_State)
{
    Session& session = Session::Get();
    if (!benchengine::Started(a_State, session.m_Error))
        return;
    CMKPlayer* hero = session.m_Hero;
    g_Now += 20;
    hero->OnFrameCall(static_cast<int32_t>(g_Now), 20);
    const Vec3d start = hero->GetPosition();
    const Vec3d velocity{0.0f, 0.0f, -200.0f};
    for (auto _ : a_State)
        benchmark::DoNotOptimize(hero->Move(start, velocity, 0.02f));
}

// Move steps with the jump key down: a take-off, then jump steps until the
// hero lands back on the start's floor.
void BM_HeroMoveJump(benchmark::State& a_State)
{
    Session& session = Session::Get();
    if (!benchengine::Started(a_State, session.m_Error))
        return;
    CMKPlayer* hero = session.m_Hero;
    CJumpKey key;
    key.m_Down = true;
    hero->GetMkInput().ReadFrom(key, false);
    const Vec3d start = hero->GetPosition();
    const Vec3d velocity{0.0f, 0.0f, -200.0f};
    for (auto _ : a_State)
        benchmark::DoNotOptimize(hero->Move(start, velocity, 0.02f));
    key.m_Down = false;
    hero->GetMkInput().ReadFrom(key, false);
}
// The target choice of one frame with a target found: the list's answer,
// the weak holds, the cursor's mark.
void BM_HeroChooseTarget(benchmark::State& a_State)
{
    Session& session = Session::Get();
    if (!benchengine::Started(a_State, session.m_Error))
        return;
    session.ArmHero();
    for (auto _ : a_State)
        benchmark::DoNotOptimize(session.m_Hero->ChooseTarget());
}

// One sub-level update while the hero shoots at the target with Fire held:
// its frame with the aim, the glow and a launch every few frames, and the
// flight of the shots it made.
void BM_HeroFrameShooting(benchmark::State& a_State)
{
    Session& session = Session::Get();
    if (!benchengine::Started(a_State, session.m_Error))
        return;
    session.ArmHero();
    session.m_HeroGame.m_Fire = true;
    benchengine::MeasureUpdates(a_State, *session.m_SubLevel);
    session.m_HeroGame.m_Fire = false;
}
} // namespace

BENCHMARK(BM_HeroFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeroMoveWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeroMoveJump)->Unit(benchmark::kMicrosecond);
// Last: they leave a target and shots in the level.
BENCHMARK(BM_HeroChooseTarget)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeroFrameShooting)->Unit(benchmark::kMicrosecond);
