// Speed of the walking enemies (SoftDrv): one sub-level update of 50 of
// them (zombies, guardians and frogs) on a graph of 200 way points, each
// walking the graph and watching a figure that stands among them (the frogs
// fire at it). The engine wrapper, the level and the walkers are made once,
// outside the timing; the figure printed is one frame's update.
#include "MkMovingEnemy.h"
#include "MkPoisonFrog.h"

#include "KovoActor.h"
#include "MKTargetList.h"

#include "BenchEnemyLevel.h"

#include "IKovoNavigationSubLevel.h"
#include "KovoGOFactoryTemplate.h"
#include "KovoGame.h"
#include "KovoGameState.h"
#include "KovoPlayerMechanismsLink.h"
#include "KovoSubLevelSettings.h"
#include "KovoWayPointSystem.h"
#include "KovoWayPointSystemBuilder.h"

#include "ActorWriter/DemoActors.h"
#include "ActorWriter/EnemyActors.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
using benchengine::g_Now;

constexpr int c_Columns = 10;
constexpr int c_Rows = 20;
constexpr int c_Walkers = 50;

// The walkers are the level's only objects the game makes.
class CWalkerGame : public benchengine::CBenchGame
{
public:
    int GetFactoryCount() override { return 1; }
    CKovoGOFactory* GetFactory(int) override { return m_Factory.Get(); }
    CNaloRCPointer<CKovoGOFactory> m_Factory{
        new CKovoGOFactoryTemplateWP<CMkMovingEnemy, MkMovingEnemyEntity>(CMkMovingEnemy::GetEntityName())};
};

// The way-point graph as the program builds it; no hero: a figure stands in
// for it as the sub-level's player and the walkers' target.
class CNoPlayerMechanisms : public CKovoPlayerMechanismsLink
{
public:
    CKovoGO* CreatePlayer(const CNaloRCPointer<CKovoSubLevel>&) override { return nullptr; }
};

std::string PointName(int a_Column, int a_Row)
{
    // Appended, not "P" + ...: that trips a false -Wrestrict of GCC 12.
    std::string name = "P";
    name += std::to_string(a_Column);
    name += '_';
    name += std::to_string(a_Row);
    return name;
}

// A hall of 1024 x 1536 with a grid of 10 x 20 way points, each linked to
// its neighbours, and the walkers spread over it.
std::string Level()
{
    std::string text = "room 0 0 0 1024 192 1536\nambient 160 160 160\nlight 512 150 768 255 255 255 1600\n"
                       "start 512 40 768 0\n"
                       "class GrobberPathPoint Origin:point Name:string SubSystem:int Kind:int "
                       "Neighbour1:GrobberPathPoint Neighbour2:GrobberPathPoint Neighbour3:GrobberPathPoint "
                       "Neighbour4:GrobberPathPoint Door:model\n"
                       "class MovingEnemy Origin:point NaloName:string GroupName:string StartPoint:GrobberPathPoint "
                       "LeaveStartPoint:int StartHour:float Enabled:int Scale:float Type:int SubType:int\n";
    for (int row = 0; row < c_Rows; ++row)
        for (int column = 0; column < c_Columns; ++column)
        {
            const std::string name = PointName(column, row);
            text += "entity GrobberPathPoint %Name%=" + name + " Origin=\"" + std::to_string(64 + 96 * column) + " 10 " +
                    std::to_string(64 + 72 * row) + "\" Name=" + name;
            int slot = 1;
            const auto link = [&](int a_Column, int a_Row) {
                if (a_Column >= 0 && a_Column < c_Columns && a_Row >= 0 && a_Row < c_Rows)
                    text += " Neighbour" + std::to_string(slot++) + "=" + PointName(a_Column, a_Row);
            };
            link(column - 1, row);
            link(column + 1, row);
            link(column, row - 1);
            link(column, row + 1);
            text += "\n";
        }
    // Zombies, frogs and guardians in turn, every fourth way point.
    const int types[3] = {CMkMovingEnemy::TYPE_ZOMBIE, CMkMovingEnemy::TYPE_FROG, CMkMovingEnemy::TYPE_GUARDIAN};
    for (int i = 0; i < c_Walkers; ++i)
    {
        const int point = i * 4;
        text += "entity MovingEnemy NaloName=Walker" + std::to_string(i) + " StartPoint=" +
                PointName(point % c_Columns, point / c_Columns) + " LeaveStartPoint=1 StartHour=" +
                std::to_string(i % 12) + " Enabled=1 Scale=1 Type=" + std::to_string(types[i % 3]) + " SubType=0\n";
    }
    return text;
}

void WriteKind(const char* a_Kind, bool a_Gun)
{
    ActorWriter::EnemyActorSpec spec;
    spec.ZUpFacingMinusY = true;
    spec.Motions = ActorWriter::StandardEnemyMotions(0.6f);
    if (a_Gun)
        spec.Bones.push_back({CMkPoisonFrog::GUN_BONE, 0.6f, 0.0f, 10.0f});
    const std::string kind = a_Kind;
    ActorWriter::BuildEnemyActor(spec).WriteToPath("Actors/" + kind + ".act");
    std::ofstream("Actors/" + kind + ".ini") << "[Actor]\nActorDefName=" << kind << ".act\nActorCanBeShot=1\n";
    std::ofstream("Settings/" + kind + ".ini")
        << "[Normal]\nSpeed=60\nSenseRange=150\nVisualRange=600\nViewAngle=2\nTimeToRememberVisual=3\n"
           "AttackRange=" << (a_Gun ? "300" : "60") << "\nAverageShotsPerSalvo=3\nWaitTimeAfterSalvo=1\n"
           "DrawMotionPart=0.5\nDamage=1\n";
}

struct Session : benchengine::CEnemyLevel<Session, CWalkerGame, benchengine::CSilentParts>
{
    CNoPlayerMechanisms m_Mechanisms;
    int m_Walkers = 0;
    int m_WayPoints = 0;

    Session()
    {
        benchengine::g_Now = 5000;
        benchengine::EnterBenchFolder("mk_walkers_bench");
        std::vector<uint8_t> bytes;
        if (!LevelWriter::CompileLevel(Level(), ".", bytes, m_Error))
            return;
        std::ofstream("Levels/Walkers.bsp", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        WriteKind("zombie", false);
        WriteKind("guardian", false);
        WriteKind("frog", true);
        std::ofstream("Settings/Computer.ini") << "[Display]\r\nForceSelectWindowedMode=1\r\n";
        // The graph is the level's 200 points: no steps put into the links.
        std::ofstream("Settings/GAME.INI") << "[WayPointSystem]\r\nMaxWayPointDistance=1000\r\n";
        m_Mechanisms.SetWayPointBuilder(&CKovoWayPointSystemBuilder::Instance());
        CKovoWorldMechanismsLink::Install(&m_Mechanisms);
        // The camera over the hall's middle: every walker is in its range.
        if (!StartLevel("Walkers.bsp", {512.0f, 150.0f, 768.0f}))
            return;
        IKovoNavigationSubLevel::SetCurrent(m_SubLevel.Get());
        if (CKovoWayPointSystem* wayPoints = m_SubLevel->GetWayPointSystem())
            m_WayPoints = wayPoints->GetNrWayPoints();
        m_Looker = new CKovoActor("Looker", "looker");
        m_Looker->SetPosition({512.0f, 0.0f, 768.0f});
        m_Looker->SetActive(true);
        // The frogs' shots must not end it.
        m_Looker->m_Destroyable = false;
        m_SubLevel->AddGameObject(m_Looker);
        // It stands in for the hero: the way points measure their view of it.
        m_SubLevel->SetPlayer(m_Looker);
        std::vector<CMkMovingEnemy*> walkers;
        for (CKovoGOListIterator it = m_SubLevel->GetGameObjectList(); it.IsValid(); it.Next())
            if (auto* walker = dynamic_cast<CMkMovingEnemy*>(it.Get()))
                walkers.push_back(walker);
        m_Walkers = static_cast<int>(walkers.size());
        if (m_Walkers != c_Walkers || m_WayPoints != c_Columns * c_Rows)
        {
            m_Error = std::to_string(m_Walkers) + " walkers on " + std::to_string(m_WayPoints) + " way points";
            return;
        }
        // The main states start (after the activity test's first frames) and
        // take the figure as their target; then they walk a while.
        benchengine::RunFrames(*m_SubLevel, 20);
        for (CMkMovingEnemy* walker : walkers)
            walker->SetTarget(m_Looker->GetReference(), false);
        benchengine::RunFrames(*m_SubLevel, 100);
    }
};

void BM_SubLevelUpdateWith50WalkersOn200WayPoints(benchmark::State& a_State)
{
    const Session* session = Session::MeasureUpdates(a_State);
    if (session == nullptr)
        return;
    a_State.counters["walkers"] = static_cast<double>(session->m_Walkers);
    a_State.counters["way_points"] = static_cast<double>(session->m_WayPoints);
}
} // namespace

BENCHMARK(BM_SubLevelUpdateWith50WalkersOn200WayPoints)->Unit(benchmark::kMillisecond);
