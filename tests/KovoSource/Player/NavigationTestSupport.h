// Test helpers of the AI navigation: a sub-level stand-in over a world
// compiled from a level description, with way-point entity records, suns
// and a player kept in the test, a recording graph builder, and a fixture.
#pragma once

#include "GameTestSupport.h"

#include "IKovoNavigationSubLevel.h"
#include "IKovoWayPointBuilder.h"
#include "KovoGrobberPathPointEntity.h"
#include "KovoWayPointSystem.h"
#include "KovoWorldLineTests.h"

#include "FindSunResult.h"

#include <deque>
#include <string>
#include <vector>

namespace navtest
{
// One room, 512 x 128 x 512, from the origin.
extern const char* const c_OpenRoom;

class CTestSubLevel : public IKovoNavigationSubLevel
{
public:
    explicit CTestSubLevel(geWorld* a_World) : m_World(a_World) {}

    geWorld* FindEngineWorld() const override { return m_World; }
    int GetEntityCount(const char* a_ClassName) override;
    void* GetEntity(const char* a_ClassName, int a_Index) override;
    const std::string& GetWorldFilePath() const override { return m_WorldFilePath; }
    bool HasPlayer() override { return m_HasPlayer; }
    Vec3d GetPlayerPosition() override { return m_Player; }
    Vec3d AddPlayerEyeHeight(const Vec3d& a_Position) override
    {
        return {a_Position.x, a_Position.y + m_EyeHeight, a_Position.z};
    }

    // A way-point entity; names are kept alive by the sub-level.
    KovoGrobberPathPointEntity& AddPathPoint(float a_X, float a_Y, float a_Z, const std::string& a_Name,
                                             int a_SubSystem = 0, int a_Kind = 0);

    geWorld* m_World = nullptr;
    std::string m_WorldFilePath = "Levels\\Level1_2.bsp";
    std::deque<KovoGrobberPathPointEntity> m_PathPoints;
    std::deque<std::string> m_Names;
    std::deque<KovoSunEntity> m_Suns;
    bool m_HasPlayer = true;
    Vec3d m_Player = {0.0f, 0.0f, 0.0f};
    float m_EyeHeight = 54.0f;
};

// Takes the way-point entities from the world's entity sets.
class CWorldEntitySubLevel : public CTestSubLevel
{
public:
    using CTestSubLevel::CTestSubLevel;
    int GetEntityCount(const char* a_ClassName) override { return static_cast<int>(Records(a_ClassName).size()); }
    void* GetEntity(const char* a_ClassName, int a_Index) override
    {
        return Records(a_ClassName).at(static_cast<size_t>(a_Index));
    }
    std::vector<void*> Records(const char* a_ClassName);
};

// Makes one way point per entity with its explicit links, then links each
// way point to the next in list order that shares its SubSystem; counts its calls.
class CRecordingBuilder : public IKovoWayPointBuilder
{
public:
    bool CreateFromEntities(CKovoWayPointSystem& a_System, IKovoNavigationSubLevel& a_SubLevel) override;
    void CreateLinksAutomatically(CKovoWayPointSystem& a_System, IKovoNavigationSubLevel& a_SubLevel,
                                  float a_ConnectionDistance, float a_WayPointDistance) override;

    int m_CreateCalls = 0;
    int m_LinkCalls = 0;
    float m_ConnectionDistance = 0.0f;
    float m_WayPointDistance = 0.0f;
};

class NavigationTest : public gametest::GameTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the level into the test sub-level (freed at the end).
    void LoadLevel(const char* a_Description);
    // Appends a way point at the position with the next id.
    CKovoWayPoint* AddWayPoint(CKovoWayPointSystem& a_System, float a_X, float a_Y, float a_Z,
                               const std::string& a_Name);
    bool Traced(const std::string& a_Line) const;

    geWorld* m_World = nullptr;
    CTestSubLevel m_SubLevel{nullptr};
};
} // namespace navtest
