// Speed of the spiders and the skeletons in a generated hall (SoftDrv): one
// sub-level update of 40 of them, each on a way point of its own, five
// spiders dropping on their threads, fifteen hanging, twenty skeletons
// fighting a figure in sight. The engine wrapper, the level and the enemies
// are made once, outside the timing.
#include "MkMovingEnemy.h"
#include "MkShootSpider.h"
#include "MkSkeleton.h"
#include "MkTouchSpider.h"

#include "MKTargetList.h"
#include "MkEnemyState.h"

#include "DemoSpiders.h"

#include "Kovo3DBitmapFileName.h"
#include "KovoActor.h"
#include "KovoClock.h"
#include "KovoEngine.h"
#include "KovoEngineParts.h"
#include "KovoGame.h"
#include "KovoGameLink.h"
#include "KovoGameState.h"
#include "KovoGrobberPathPointEntity.h"
#include "KovoPlayerMechanismsLink.h"
#include "KovoSubLevel.h"
#include "KovoSubLevelSettings.h"
#include "KovoWayPointSystemBuilder.h"

#include "NaloFileSystem.h"
#include "NaloMainWindow.h"

#include "ActorWriter/DemoActors.h"
#include "BmpWriter/BmpWriter.h"
#include "LevelWriter.h"
#include "NSLinkTable.h"

#include "BenchEnemyLevel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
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

// The framework's mechanisms with the standard graph builder; no player:
// the enemies watch the benchmark's figure.
class CBenchMechanisms : public CKovoPlayerMechanismsLink
{
public:
    CKovoGO* CreatePlayer(const CNaloRCPointer<CKovoSubLevel>&) override { return nullptr; }
};

struct Session : benchengine::CEnemyLevel<Session>
{
    CBenchMechanisms m_Mechanisms;
    std::vector<MkMovingEnemyEntity> m_Records;
    std::vector<CMkMovingEnemy*> m_Enemies;
    int m_Dropping = 0;

    Session()
    {
        g_Now = 5000;
        benchengine::EnterBenchFolder("mk_spiders_bench");
        // A hall 320 high with a way point for each enemy, each linked to the next.
        std::string level = "room 0 0 0 1024 320 1024\nambient 160 160 160\nlight 512 260 512 255 255 255 1600\n"
                            "start 512 40 960 0\n"
                            "class GrobberPathPoint Origin:point Name:string SubSystem:int Kind:int "
                            "Neighbour1:GrobberPathPoint Neighbour2:GrobberPathPoint Neighbour3:GrobberPathPoint "
                            "Neighbour4:GrobberPathPoint Door:model\n";
        for (int i = 0; i < 40; ++i)
        {
            const std::string name = "P" + std::to_string(i);
            level += "entity GrobberPathPoint %Name%=" + name + " Origin=\"" + std::to_string(100 + (i % 8) * 110) +
                     " 10 " + std::to_string(100 + (i / 8) * 150) + "\" Name=" + name +
                     " Neighbour1=P" + std::to_string((i + 1) % 40) + "\n";
        }
        std::vector<uint8_t> bytes;
        if (!LevelWriter::CompileLevel(level, "Bitmaps", bytes, m_Error))
            return;
        std::ofstream("Levels/Hall.bsp", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!DemoSpiders::WriteFigures("Actors") || !DemoSpiders::WriteSettings("Settings"))
        {
            m_Error = "cannot write the figures and settings";
            return;
        }
        // Spiders that see far (the droppers are made to drop) and drop slowly,
        // so they are still on their threads while measured; skeletons that
        // see the figure from anywhere in the hall.
        for (const char* kind : {"spider1", "spider2", "spider3"})
            std::ofstream("Settings/" + std::string(kind) + ".ini")
                << "[Normal]\nSenseRange=10\nVisualRange=20\nFallSpeed=1\nAttackRange=5\n";
        std::ofstream("Settings/Skeleton.ini")
            << "[Normal]\nSenseRange=600\nVisualRange=600\nViewAngle=6.2\nAttackRange=500\nTimeToRememberVisual=100\n"
               "AverageShotsPerSalvo=3\nWaitTimeAfterSalvo=0.5\nWaitTimeBetweenShots=0.2\nDrawMotionPart=0.5\n";
        m_Mechanisms.SetWayPointBuilder(&CKovoWayPointSystemBuilder::Instance());
        CKovoWorldMechanismsLink::Install(&m_Mechanisms);
        if (!StartLevel("Hall.bsp", {512.0f, 60.0f, 512.0f}))
            return;
        // A way point for each enemy; the figure in the middle of the hall.
        std::vector<void*> points;
        for (int i = 0; i < m_SubLevel->GetEntityCount(KOVO_GROBBER_PATH_POINT_CLASS); ++i)
            points.push_back(m_SubLevel->GetEntity(KOVO_GROBBER_PATH_POINT_CLASS, i));
        if (points.size() < 40 || m_SubLevel->GetWayPointSystem() == nullptr)
        {
            m_Error = "the hall has no way-point graph";
            return;
        }
        m_Looker = benchengine::AddLooker(*m_SubLevel, {512.0f, 0.0f, 512.0f});
        // Twenty spiders (the first five of them to drop) and twenty skeletons.
        MakeRecords(m_Records, "Walker", 40);
        for (int i = 0; i < 40; ++i)
        {
            MkMovingEnemyEntity& record = m_Records[static_cast<size_t>(i)];
            record.StartPoint = points[static_cast<size_t>(i)];
            record.Type = i < 20 ? CMkMovingEnemy::TYPE_SPIDER : CMkMovingEnemy::TYPE_SKELETON;
            record.SubType = i < 20 ? 1 + i % 3 : 0;
        }
        for (MkMovingEnemyEntity& record : m_Records)
            if (auto* enemy = dynamic_cast<CMkMovingEnemy*>(
                    CMkMovingEnemy::CreateFromEntity(m_SubLevel->GetWayPointSystem(), &record)))
            {
                m_SubLevel->AddGameObject(enemy);
                m_Enemies.push_back(enemy);
            }
        // The main states start (after the activity test's first 13 frames);
        // all watch the figure, five spiders set off down their threads.
        benchengine::RunFrames(*m_SubLevel, 20);
        for (CMkMovingEnemy* enemy : m_Enemies)
            enemy->SetTarget(m_Looker->GetReference(), false);
        for (int i = 0; i < 5 && i < static_cast<int>(m_Enemies.size()); ++i)
            if (m_Enemies[static_cast<size_t>(i)]->HasMainState())
                m_Enemies[static_cast<size_t>(i)]->GetMainState().EnterAttack();
        benchengine::RunFrames(*m_SubLevel, 5);
    }
    // Skeletons in their fight.
    int CountFighting() const
    {
        int fighting = 0;
        for (CMkMovingEnemy* enemy : m_Enemies)
            if (dynamic_cast<CMkSkeleton*>(enemy) != nullptr && enemy->HasMainState() &&
                enemy->GetMainState().IsAttacking())
                ++fighting;
        return fighting;
    }
    // Spiders in their attack's drop.
    int CountDropping() const
    {
        int dropping = 0;
        for (CMkMovingEnemy* enemy : m_Enemies)
            if (dynamic_cast<CMkSkeleton*>(enemy) == nullptr && enemy->HasMainState() &&
                enemy->GetMainState().IsAttacking() && enemy->GetMainState().FindSubState() != nullptr &&
                enemy->GetMainState().FindSubState()->GetSubStateId() == 0)
                ++dropping;
        return dropping;
    }
};

void BM_SubLevelUpdateWith40SpidersAndSkeletons(benchmark::State& a_State)
{
    const Session* session = Session::MeasureUpdates(a_State);
    if (session == nullptr)
        return;
    a_State.counters["enemies"] = static_cast<double>(session->m_Enemies.size());
    a_State.counters["dropping"] = static_cast<double>(session->CountDropping());
    a_State.counters["fighting"] = static_cast<double>(session->CountFighting());
}
BENCHMARK(BM_SubLevelUpdateWith40SpidersAndSkeletons)->Unit(benchmark::kMillisecond);
} // namespace
