// The navigation test helpers.
#include "NavigationTestSupport.h"

#include "TestLevel.h"

#include "Entities/Entity.h"
#include "Entities/EntitySet.h"
#include "World/World.h"

#include <algorithm>
#include <cstring>

namespace navtest
{
// One room of 512 by 128 by 512.
const char* const c_OpenRoom = "room 0 0 0 512 128 512\n";

// Only path points and suns are counted. Any other class has none.
int CTestSubLevel::GetEntityCount(const char* a_ClassName)
{
    if (std::strcmp(a_ClassName, KOVO_GROBBER_PATH_POINT_CLASS) == 0)
        return static_cast<int>(m_PathPoints.size());
    if (std::strcmp(a_ClassName, KOVO_SUN_CLASS) == 0)
        return static_cast<int>(m_Suns.size());
    return 0;
}

// Out-of-range indices are reported as test failures rather than stopped. The returned address
// points into a vector, so it holds only until that vector grows.
void* CTestSubLevel::GetEntity(const char* a_ClassName, int a_Index)
{
    EXPECT_GE(a_Index, 0);
    EXPECT_LT(a_Index, GetEntityCount(a_ClassName));
    if (std::strcmp(a_ClassName, KOVO_GROBBER_PATH_POINT_CLASS) == 0)
        return &m_PathPoints[static_cast<size_t>(a_Index)];
    if (std::strcmp(a_ClassName, KOVO_SUN_CLASS) == 0)
        return &m_Suns[static_cast<size_t>(a_Index)];
    return nullptr;
}

KovoGrobberPathPointEntity& CTestSubLevel::AddPathPoint(float a_X, float a_Y, float a_Z, const std::string& a_Name,
                                                        int a_SubSystem, int a_Kind)
{
    // The name is kept in m_Names so the entity's Name can point at stored characters.
    m_Names.push_back(a_Name);
    KovoGrobberPathPointEntity entity{};
    entity.Origin = {a_X, a_Y, a_Z};
    entity.Name = m_Names.back().data();
    entity.SubSystem = a_SubSystem;
    entity.Kind = a_Kind;
    m_PathPoints.push_back(entity);
    return m_PathPoints.back();
}

// Walks the world's entity set from a null start until a null next. A missing set gives an empty
// list.
std::vector<void*> CWorldEntitySubLevel::Records(const char* a_ClassName)
{
    std::vector<void*> records;
    geEntitySet* set = geWorld_GetEntitySet(m_World, a_ClassName);
    for (geEntity* e = set ? geEntitySet_GetNextEntity(set, nullptr) : nullptr; e != nullptr;
         e = geEntitySet_GetNextEntity(set, e))
        records.push_back(geEntity_GetUserData(e));
    return records;
}

// Creates one way point per path point, with the record's index as its id. A second pass maps each
// neighbour pointer back to its index, links the two and stores the id as the reference in that
// slot. It expects an empty system and returns true only when at least one record exists.
bool CRecordingBuilder::CreateFromEntities(CKovoWayPointSystem& a_System, IKovoNavigationSubLevel& a_SubLevel)
{
    ++m_CreateCalls;
    EXPECT_EQ(a_System.GetNrWayPoints(), 0);
    const int count = a_SubLevel.GetEntityCount(KOVO_GROBBER_PATH_POINT_CLASS);
    std::vector<const KovoGrobberPathPointEntity*> records;
    for (int i = 0; i < count; ++i)
    {
        const auto* e =
            static_cast<const KovoGrobberPathPointEntity*>(a_SubLevel.GetEntity(KOVO_GROBBER_PATH_POINT_CLASS, i));
        records.push_back(e);
        auto* wayPoint = new CKovoWayPoint(a_SubLevel.GetEngineWorld(), e->Origin.x, e->Origin.y, e->Origin.z,
                                           e->Name, CKovoWayPointId(i), &a_System);
        wayPoint->SetSubSystemId(e->SubSystem);
        wayPoint->SetKind(e->Kind);
        a_System.AddWayPoint(wayPoint);
    }
    for (int i = 0; i < count; ++i)
    {
        const KovoGrobberPathPointEntity* neighbours[4] = {records[i]->Neighbour1, records[i]->Neighbour2,
                                                           records[i]->Neighbour3, records[i]->Neighbour4};
        for (int slot = 0; slot < 4; ++slot)
        {
            if (neighbours[slot] == nullptr)
                continue;
            const int j = static_cast<int>(std::find(records.begin(), records.end(), neighbours[slot]) -
                                           records.begin());
            a_System.GetWayPoint(CKovoWayPointId(i))->Link(CKovoWayPointId(j));
            a_System.GetWayPoint(CKovoWayPointId(i))->SetReference(slot, CKovoWayPointId(j));
        }
    }
    return count > 0;
}

// Records the distances it was given and links each way point to the first later one in the same
// subsystem, chaining every subsystem in id order. For example, subsystems 0, 1, 0 and 0 give
// links 0-2 and 2-3. Subsystem ids are then reassigned from those links.
void CRecordingBuilder::CreateLinksAutomatically(CKovoWayPointSystem& a_System, IKovoNavigationSubLevel&,
                                                 float a_ConnectionDistance, float a_WayPointDistance)
{
    ++m_LinkCalls;
    m_ConnectionDistance = a_ConnectionDistance;
    m_WayPointDistance = a_WayPointDistance;
    const int count = a_System.GetNrWayPoints();
    for (int i = 0; i < count; ++i)
    {
        CKovoWayPoint* w = a_System.GetWayPoint(CKovoWayPointId(i));
        for (int j = i + 1; j < count; ++j)
        {
            CKovoWayPoint* k = a_System.GetWayPoint(CKovoWayPointId(j));
            if (k->GetSubSystemId() == w->GetSubSystemId())
            {
                w->Link(k->GetWayPointId());
                break;
            }
        }
    }
    a_System.AssignSubSystemIds();
}

void NavigationTest::SetUp()
{
    gametest::GameTest::SetUp();
    LoadLevel(c_OpenRoom);
    // The program's navigation follows the game's current sub-level (the
    // framework's start-up installs that source); these tests have no game,
    // so they pin their recording sub-level by hand, which comes first.
    IKovoNavigationSubLevel::SetCurrent(&m_SubLevel);
}

void NavigationTest::TearDown()
{
    // Unpinned before the world is freed, so no navigation call can reach a freed world through
    // the sub-level.
    IKovoNavigationSubLevel::SetCurrent(nullptr);
    if (m_World != nullptr)
        geWorld_Free(m_World);
    m_World = nullptr;
    gametest::GameTest::TearDown();
}

void NavigationTest::LoadLevel(const char* a_Description)
{
    // A second load frees the previous world first, and the sub-level is pointed at the new one.
    if (m_World != nullptr)
        geWorld_Free(m_World);
    m_World = LoadTestLevel(a_Description);
    ASSERT_NE(m_World, nullptr);
    m_SubLevel.m_World = m_World;
}

CKovoWayPoint* NavigationTest::AddWayPoint(CKovoWayPointSystem& a_System, float a_X, float a_Y, float a_Z,
                                           const std::string& a_Name)
{
    // Using the system's current count as the id keeps ids equal to indices, provided way points
    // are only added through here.
    auto* wayPoint =
        new CKovoWayPoint(m_World, a_X, a_Y, a_Z, a_Name, CKovoWayPointId(a_System.GetNrWayPoints()), &a_System);
    a_System.AddWayPoint(wayPoint);
    return wayPoint;
}

bool NavigationTest::Traced(const std::string& a_Line) const
{
    const auto& lines = TraceLines();
    // Only an exact whole line matches.
    return std::find(lines.begin(), lines.end(), a_Line) != lines.end();
}
} // namespace navtest
