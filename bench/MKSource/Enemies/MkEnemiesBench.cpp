// Speed of the enemy spine in the demo level (SoftDrv): one full target
// search over 100 registered enemy bodies, and one sub-level update of 200
// enemies of a small standing kind that watch a figure (their vision test
// with its sight lines runs twice a second each). The engine wrapper, the
// level and the enemies are made once, outside the timing.
#include "MKEnemy.h"
#include "MKTargetList.h"
#include "MkActor.h"
#include "MkEnemyState.h"

#include "Kovo3DBitmapFileName.h"
#include "KovoClock.h"
#include "KovoEngine.h"
#include "KovoEngineParts.h"
#include "KovoGame.h"
#include "KovoGameLink.h"
#include "KovoGameState.h"
#include "KovoSubLevel.h"
#include "KovoSubLevelSettings.h"

#include "NaloFileSystem.h"
#include "NaloMainWindow.h"

#include "ActorWriter/DemoActors.h"
#include "ActorWriter/EnemyActors.h"
#include "BmpWriter/BmpWriter.h"
#include "LevelWriter.h"
#include "NSLinkTable.h"

#include "BenchEnemyLevel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using benchengine::CBenchGame;
using benchengine::g_Now;

class CBenchState : public CMkEnemyState
{
public:
    explicit CBenchState(CMkEnemy& a_Enemy) : CMkEnemyState(a_Enemy) {}

protected:
    void DoOnFrameCall(int32_t, int32_t) override {}
    void Start(int32_t) override {}
};

class CBenchAttack : public CMkEnemyAttack
{
public:
    explicit CBenchAttack(CMkEnemy& a_Enemy) : CMkEnemyAttack(a_Enemy) {}

protected:
    void DoOnFrameCall(int32_t, int32_t a_Now) override
    {
        if (!m_Enemy.IsTargetDetected(a_Now))
            SetFinished();
    }
};

class CBenchMainState : public CMkEnemyMainState
{
public:
    explicit CBenchMainState(CMkEnemy& a_Enemy) : CMkEnemyMainState(a_Enemy) {}
    void EnterAttack() override { SetSubState(MS_ATTACK, std::make_unique<CBenchAttack>(m_Enemy)); }
    void EnterIdle() override { SetSubState(MS_IDLE, std::make_unique<CMkEnemyIdle>(m_Enemy)); }
    void Kill() override { SetSubState(MS_DIE, std::make_unique<CMkEnemyDie>(m_Enemy)); }
    void EnterDefault() override { SetSubState(MS_DEFAULT, std::make_unique<CBenchState>(m_Enemy)); }
};

class CBenchEnemy : public CMkEnemy
{
public:
    explicit CBenchEnemy(const Vec3d& a_Position)
        : CMkEnemy(MakeUniqueName("BenchEnemy"), "benchkind.act", "benchkind"), m_Stand("benchkind")
    {
        auto* body = new CMkActor(MakeUniqueName("BenchBody"), "benchkind", this);
        body->SetPosition(a_Position);
        body->SetActive(true);
        SetBody(body);
        SetActive(true);
    }
    float GetViewAngle() override { return m_Stand.GetViewAngle(); }
    float GetSenseRange() override { return m_Stand.GetSenseRange(); }
    float GetVisualRange() override { return m_Stand.GetVisualRange(); }
    void CreateMainState() override { SetMainState(std::make_unique<CBenchMainState>(*this)); }
    void SetupCollisionBox() override {}
    int GetEnemyType() override { return 13; }
    bool HasMotion(int a_Type) override { return ActorHasMotion(GetMotionName(a_Type)); }
    bool HasSound(int) override { return false; }
    void PlaySound(int) override {}

    CMkStandInfo m_Stand;
};

struct Session : benchengine::CEnemyLevel<Session>
{
    CKovoGO* m_Absent = nullptr;
    std::vector<CBenchEnemy*> m_Enemies;

    Session()
    {
        g_Now = 5000;
        benchengine::EnterBenchFolder("mk_enemies_bench");
        if (!LevelWriter::CompileLevelFile(KOVO_DEMO_LEVEL, "Levels/Demo.bsp", m_Error))
            return;
        ActorWriter::EnemyActorSpec spec;
        spec.Motions = ActorWriter::StandardEnemyMotions(0.5f);
        ActorWriter::BuildEnemyActor(spec).WriteToPath("Actors/benchkind.act");
        std::ofstream("Actors/benchkind.ini") << "[Actor]\nActorDefName=benchkind.act\nActorInitialRotationX=0\n";
        std::ofstream("Settings/benchkind.ini") << "[Normal]\nSenseRange=100\nVisualRange=400\nViewAngle=3\n";
        if (!StartLevel("Demo.bsp", {256.0f, 60.0f, 256.0f}))
            return;
        // The looker in the west hall's middle, the enemies on a grid in front
        // of it (heading 0 is +x) and round it.
        m_Looker = benchengine::AddLooker(*m_SubLevel, {64.0f, 0.0f, 256.0f});
        for (int i = 0; i < 200; ++i)
        {
            const float x = 40.0f + static_cast<float>(i % 20) * 22.0f;
            const float z = 40.0f + static_cast<float>(i / 20) * 44.0f;
            auto* enemy = new CBenchEnemy({x, 0.0f, z});
            m_SubLevel->AddGameObject(enemy);
            m_Enemies.push_back(enemy);
        }
        // A hundred bodies are targets; the rest stand by for the frame measurement.
        for (size_t i = 100; i < m_Enemies.size(); ++i)
            m_Targets.RemoveActor(&m_Enemies[i]->GetActor());
        m_Absent = m_Looker;
        // The main states start (after the activity test's first 13 frames)
        // and take the looker as their target.
        benchengine::RunFrames(*m_SubLevel, 20);
        for (CBenchEnemy* enemy : m_Enemies)
            enemy->SetTarget(m_Looker->GetReference(), false);
    }
};

void BM_FindTargetOver100Bodies(benchmark::State& a_State)
{
    Session& session = Session::Get();
    if (!benchengine::Started(a_State, session.m_Error))
        return;
    CKovoGO* actor = nullptr;
    CKovoGO* button = nullptr;
    int found = 0;
    for (auto _ : a_State)
    {
        // Removing an object that is not there ends the cache's memory: each search is a full one.
        session.m_Targets.RemoveActor(session.m_Absent);
        found += session.m_Targets.FindTarget(*session.m_Looker, 0.0f, 3.1415927f, 1000.0f, actor, button);
    }
    benchmark::DoNotOptimize(found);
    a_State.counters["bodies"] = static_cast<double>(session.m_Targets.GetActorCount());
}

void BM_SubLevelUpdateWith200Enemies(benchmark::State& a_State)
{
    if (const Session* session = Session::MeasureUpdates(a_State))
        a_State.counters["enemies"] = static_cast<double>(session->m_Enemies.size());
}
} // namespace

BENCHMARK(BM_FindTargetOver100Bodies)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SubLevelUpdateWith200Enemies)->Unit(benchmark::kMicrosecond);
