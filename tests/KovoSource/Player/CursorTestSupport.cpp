// The cursor actor test helpers.
#include "CursorTestSupport.h"

#include "KovoWayPointSystemBuilder.h"

#include "KovoActorSettings.h"

#include "ActorWriter/DemoActors.h"
#include "World/WorldActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace cursortest
{
const char* const c_Ladder = R"(
room 0 0 0 1024 128 512
room 2000 0 0 2200 128 200
start 2100 0 100
class GrobberPathPoint Origin:point Name:string SubSystem:int Kind:int Neighbour1:GrobberPathPoint Neighbour2:GrobberPathPoint Neighbour3:GrobberPathPoint Neighbour4:GrobberPathPoint Door:model
entity GrobberPathPoint %Name%=P0 Origin="100 10 128" Name=P0
entity GrobberPathPoint %Name%=P1 Origin="350 10 128" Name=P1
entity GrobberPathPoint %Name%=P2 Origin="600 10 128" Name=P2
entity GrobberPathPoint %Name%=S0 Origin="100 10 384" Name=S0
entity GrobberPathPoint %Name%=S1 Origin="350 10 384" Name=S1
entity GrobberPathPoint %Name%=S2 Origin="600 10 384" Name=S2
)";

// The crate actor is written into Actors below the current folder and then loaded by file name
// alone. If it fails to load, the assertion ends SetUp before any test body runs.
void CursorTest::SetUp()
{
    playertest::PlayerTest::SetUp();
    // Actors in a world get their puppets as the running engine would make them.
    WorldActor_Install();
    m_Mechanisms.SetWayPointBuilder(&CKovoWayPointSystemBuilder::Instance());
    std::filesystem::create_directories("Actors");
    ActorWriter::BuildBoxActor().WriteToPath("Actors/crate.act");
    m_ActorDef = CNaloRCPointer<CKovoActorDef>(CKovoActorDef::CreateFromFile("crate.act"));
    ASSERT_TRUE(m_ActorDef.IsNotNull());
}

void CursorTest::TearDown()
{
    // Each actor is taken out of the sub-level, when there is one, before it is deleted. The actor
    // definition is then released before the actor settings are deleted, and the world actors are
    // uninstalled only after the player fixture's teardown.
    for (CWalkingActor* actor : m_Actors)
    {
        if (m_SubLevel.IsNotNull())
            m_SubLevel->RemoveGameObject(actor);
        delete actor;
    }
    m_Actors.clear();
    m_ActorDef.Release();
    CKovoActorSettings::DeleteAll();
    playertest::PlayerTest::TearDown();
    WorldActor_Uninstall();
}

void CursorTest::LoadLevel(const std::string& a_Description)
{
    Load(a_Description);
}

// An unknown name records a failure naming it but returns INVALID_WAYPOINT_ID, so the test goes
// on.
CKovoWayPointId CursorTest::IdOf(const std::string& a_Name) const
{
    CKovoWayPoint* wayPoint = WayPoints().FindWayPoint(a_Name);
    EXPECT_NE(wayPoint, nullptr) << a_Name;
    return wayPoint != nullptr ? wayPoint->GetWayPointId() : INVALID_WAYPOINT_ID;
}

CWalkingActor* CursorTest::AddActor(const std::string& a_WayPoint, CKovoCursorViewSettings a_View)
{
    // The index comes from the count before the push, so the first actor is "cursor#0". The
    // fixture owns the actor and deletes it in TearDown.
    auto* actor = new CWalkingActor("cursor#" + std::to_string(m_Actors.size()), m_ActorDef, &WayPoints(),
                                    IdOf(a_WayPoint), a_View);
    m_Actors.push_back(actor);
    m_SubLevel->AddGameObject(actor);
    actor->SetActive(true);
    return actor;
}

void CursorTest::Step(int32_t a_Step)
{
    // The clock moves first, so every actor's frame sees the new time with the same step: two
    // default steps make it 40.
    m_Now += a_Step;
    for (CWalkingActor* actor : m_Actors)
        actor->OnFrameCall(m_Now, a_Step);
}

int CursorTest::TotalClaims() const
{
    int total = 0;
    // Ids are taken as 0 to GetNrWayPoints() - 1.
    for (int i = 0; i < WayPoints().GetNrWayPoints(); ++i)
        total += WayPoints().GetWayPoint(CKovoWayPointId(i))->GetNumberOfCursors();
    return total;
}

bool CursorTest::Traced(const std::string& a_Line) const
{
    const auto& lines = TraceLines();
    // A line must match exactly; a line that only contains a_Line does not count.
    return std::find(lines.begin(), lines.end(), a_Line) != lines.end();
}

int CursorTest::MostClaims() const
{
    int most = 0;
    for (int i = 0; i < WayPoints().GetNrWayPoints(); ++i)
        most = std::max(most, WayPoints().GetWayPoint(CKovoWayPointId(i))->GetNumberOfCursors());
    return most;
}
} // namespace cursortest
