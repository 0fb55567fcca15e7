// Speed of building a way-point graph from 500 way-point entities: a grid of
// 25 x 20 entities 250 units apart over the floor of one large room, so
// that every neighbouring pair is linked through two inserted way points.
// The world is compiled and loaded once, outside the timing.
#include "IKovoNavigationSubLevel.h"
#include "KovoGrobberPathPointEntity.h"
#include "KovoWayPointSettings.h"
#include "KovoWayPointSystem.h"

#include "NaloFileSystem.h"

#include "MemoryLevel.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int c_Columns = 25;
constexpr int c_Rows = 20;
constexpr float c_Spacing = 250.0f;

class CBenchSubLevel : public IKovoNavigationSubLevel
{
public:
    geWorld* FindEngineWorld() const override { return m_World; }
    int GetEntityCount(const char* a_ClassName) override
    {
        return std::string(a_ClassName) == KOVO_GROBBER_PATH_POINT_CLASS ? static_cast<int>(m_Entities.size()) : 0;
    }
    void* GetEntity(const char*, int a_Index) override { return &m_Entities[static_cast<size_t>(a_Index)]; }
    const std::string& GetWorldFilePath() const override { return m_Path; }
    bool HasPlayer() override { return false; }
    Vec3d GetPlayerPosition() override { return {0.0f, 0.0f, 0.0f}; }
    Vec3d AddPlayerEyeHeight(const Vec3d& a_Position) override { return a_Position; }

    geWorld* m_World = nullptr;
    std::string m_Path = "Grid.bsp";
    std::deque<std::string> m_Names;
    std::deque<KovoGrobberPathPointEntity> m_Entities;
};

struct Session
{
    std::filesystem::path m_Folder;
    CBenchSubLevel m_SubLevel;

    Session()
    {
        // The settings file is written into a folder of its own, removed at exit.
        m_Folder = std::filesystem::temp_directory_path() / ("kovo_waypoint_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
        std::filesystem::current_path(m_Folder);
        std::atexit([] { std::filesystem::remove_all(Get().m_Folder); });
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        const int width = static_cast<int>(c_Columns * c_Spacing);
        const int depth = static_cast<int>(c_Rows * c_Spacing);
        std::string error;
        m_SubLevel.m_World =
            LoadMemoryLevel("room 0 0 0 " + std::to_string(width) + " 256 " + std::to_string(depth) + "\n", error);
        if (m_SubLevel.m_World == nullptr)
        {
            std::fprintf(stderr, "bench_kovo_waypoint_build: %s\n", error.c_str());
            std::exit(1);
        }
        for (int row = 0; row < c_Rows; ++row)
            for (int column = 0; column < c_Columns; ++column)
            {
                // Appended, not "P" + ...: that trips a false -Wrestrict of GCC 12.
                std::string name = "P";
                name += std::to_string(row);
                name += '_';
                name += std::to_string(column);
                m_SubLevel.m_Names.push_back(name);
                KovoGrobberPathPointEntity entity{};
                entity.Origin = {100.0f + column * c_Spacing, 10.0f, 100.0f + row * c_Spacing};
                entity.Name = m_SubLevel.m_Names.back().data();
                m_SubLevel.m_Entities.push_back(entity);
            }
    }
    static Session& Get()
    {
        static Session* s_Session = new Session();
        return *s_Session;
    }
};

void BM_WayPointGraphFromFiveHundredEntities(benchmark::State& a_State)
{
    Session& session = Session::Get();
    if (session.m_SubLevel.m_World == nullptr)
    {
        a_State.SkipWithError("the level does not load");
        return;
    }
    CKovoWayPointSettings& settings = CKovoWayPointSettings::Instance();
    int wayPoints = 0;
    for (auto _ : a_State)
    {
        CKovoWayPointSystem system;
        system.CreateFromEntities(&session.m_SubLevel);
        system.CreateLinksAutomatically(&session.m_SubLevel, settings.GetMaxConnectionDistance(),
                                        settings.GetMaxWayPointDistance());
        wayPoints = system.GetNrWayPoints();
        benchmark::DoNotOptimize(wayPoints);
    }
    // Every pair of grid neighbours is linked through two inserted way points.
    const int links = (c_Columns - 1) * c_Rows + c_Columns * (c_Rows - 1);
    if (wayPoints < c_Columns * c_Rows + 2 * links)
        a_State.SkipWithError("the grid is not linked");
    a_State.counters["way points"] = wayPoints;
}
BENCHMARK(BM_WayPointGraphFromFiveHundredEntities)->Unit(benchmark::kMillisecond);
} // namespace
