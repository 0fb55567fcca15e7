// Speed of the standing enemies in the demo level (SoftDrv): one sub-level
// update of 30 of them (plants, knights, gargoyles) awake and fighting a
// figure in reach (salvos, blasts and swings). The engine wrapper, the
// level and the enemies are made once, outside the timing.
#include "MkStandingEnemy.h"

#include "KovoActor.h"
#include "MKTargetList.h"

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
#include <initializer_list>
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

void WriteKind(const char* a_Kind, const char* a_Bone, std::initializer_list<const char*> a_Motions)
{
    ActorWriter::EnemyActorSpec spec;
    spec.Bones.push_back({a_Bone, 0.5f, 0.0f, -30.0f});
    for (const char* name : a_Motions)
        spec.Motions.push_back({name, 0.5f, "", 0.4f});
    const std::string kind = a_Kind;
    ActorWriter::BuildEnemyActor(spec).WriteToPath("Actors/" + kind + ".act");
    std::ofstream("Actors/" + kind + ".ini") << "[Actor]\nActorDefName=" << kind << ".act\nActorInitialRotationX=0\n";
    std::ofstream("Settings/" + kind + ".ini")
        << "[Normal]\nSenseRange=300\nVisualRange=400\nViewAngle=3\nAttackRange=400\nTimeToRememberVisual=100\n"
           "AverageShotsPerSalvo=3\nWaitTimeAfterSalvo=0.5\nDrawMotionPart=0.5\n";
}

struct Session : benchengine::CEnemyLevel<Session>
{
    std::vector<StandingEnemyEntity> m_Records;
    std::vector<CMkStandingEnemy*> m_Enemies;

    Session()
    {
        g_Now = 5000;
        benchengine::EnterBenchFolder("mk_standing_bench");
        if (!LevelWriter::CompileLevelFile(KOVO_DEMO_LEVEL, "Levels/Demo.bsp", m_Error))
            return;
        WriteKind("plant", "FEP BIP01 PONYTAIL22", {"idle0", "idle1", "idle2", "idle3", "hit", "death", "shoot1"});
        WriteKind("knight", "BONE01", {"start", "idle", "hit", "shoot1"});
        WriteKind("gargoyle", "BIP01 HEAD", {"idle0", "idle1", "static", "hit", "shoot1"});
        if (!StartLevel("Demo.bsp", {256.0f, 60.0f, 256.0f}))
            return;
        // The looker in the west hall's middle.
        m_Looker = benchengine::AddLooker(*m_SubLevel, {64.0f, 0.0f, 256.0f});
        // Ten of each kind on a grid in front of the looker, all within reach.
        MakeRecords(m_Records, "Standing", 30);
        for (int i = 0; i < 30; ++i)
        {
            StandingEnemyEntity& record = m_Records[static_cast<size_t>(i)];
            record.Origin = {100.0f + static_cast<float>(i % 10) * 22.0f, 0.0f, 200.0f + static_cast<float>(i / 10) * 40.0f};
            record.Type = 1 + i % 3;
        }
        for (StandingEnemyEntity& record : m_Records)
            if (auto* enemy = dynamic_cast<CMkStandingEnemy*>(CMkStandingEnemy::CreateFromEntity(&record)))
            {
                m_SubLevel->AddGameObject(enemy);
                m_Enemies.push_back(enemy);
            }
        // The main states start (after the activity test's first 13 frames)
        // and take the looker as their target.
        benchengine::RunFrames(*m_SubLevel, 20);
        // The statues wake at the looker's shot.
        for (CMkStandingEnemy* enemy : m_Enemies)
        {
            enemy->SetTarget(m_Looker->GetReference(), false);
            enemy->GetActor().OnDamage(0.0f, m_Looker, nullptr);
        }
    }
};

void BM_SubLevelUpdateWith30StandingEnemies(benchmark::State& a_State)
{
    if (const Session* session = Session::MeasureUpdates(a_State))
        a_State.counters["enemies"] = static_cast<double>(session->m_Enemies.size());
}
} // namespace

BENCHMARK(BM_SubLevelUpdateWith30StandingEnemies)->Unit(benchmark::kMicrosecond);
