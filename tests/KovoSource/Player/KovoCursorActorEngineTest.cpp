// A cursor actor on the running engine wrapper with SoftDrv, in a child
// process: walking its cursor along a link across the camera's view, it is
// drawn where the cursor stands on the link.
#include "KovoCursorActor.h"
#include "KovoWayPointSystem.h"

#include "KovoActorSettings.h"
#include "KovoSubLevel.h"

#include "AssertTestSupport.h"
#include "RealEngineTestSupport.h"

#include "ActorWriter/DemoActors.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class KovoCursorActorEngine : public enginetest::EngineFolder
{
};

// The mean column of the pixels that differ from the empty picture; -1 when none does.
float ChangedColumn(const std::vector<uint32_t>& a_Empty, const std::vector<uint32_t>& a_Shown, int32_t a_Width)
{
    double sum = 0.0;
    int count = 0;
    for (size_t i = 0; i < a_Shown.size() && i < a_Empty.size(); ++i)
        if (a_Shown[i] != a_Empty[i])
        {
            sum += static_cast<double>(static_cast<int32_t>(i) % a_Width);
            ++count;
        }
    return count == 0 ? -1.0f : static_cast<float>(sum / count);
}
} // namespace

TEST_F(KovoCursorActorEngine, AWalkingActorIsDrawnWhereItsCursorIsOnTheLink)
{
    PutDrivers(enginetest::SOFTWARE);
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        worldtest::CRealEngineLevel level("Cursor.bsp", worldtest::c_Level, worldtest::InstallFactories);
        ASSERT_TRUE(level.m_Ready);
        std::filesystem::create_directories("Actors");
        ActorWriter::BuildBoxActor().WriteToPath("Actors/crate.act");
        CNaloRCPointer<CKovoActorDef> definition(CKovoActorDef::CreateFromFile("crate.act"));
        ASSERT_TRUE(definition.IsNotNull());

        // A link across the view, 130 units in front of the camera (which
        // stands at x 128 looking along -z).
        CKovoWayPointSystem wayPoints;
        geWorld* world = level.m_SubLevel->GetEngineWorld();
        wayPoints.AddWayPoint(new CKovoWayPoint(world, 40.0f, 20.0f, 100.0f, "Left", CKovoWayPointId(0), &wayPoints));
        wayPoints.AddWayPoint(new CKovoWayPoint(world, 216.0f, 20.0f, 100.0f, "Right", CKovoWayPointId(1), &wayPoints));
        wayPoints.GetWayPoint(CKovoWayPointId(0))->Link(CKovoWayPointId(1));

        std::vector<uint32_t> empty;
        int32_t width = 0, height = 0;
        level.Frame();
        ASSERT_TRUE(enginetest::ReadShownPicture(empty, width, height));

        auto* actor = new CKovoCursorActor("walker", definition, &wayPoints, CKovoWayPointId(0), CKovoCursorViewSettings{});
        level.m_SubLevel->AddGameObject(actor);
        actor->SetActive(true);
        CKovoWayPointCursor& cursor = actor->GetWayPointCursor();
        cursor.SetDestination(CKovoWayPointId(1));
        auto shownAt = [&] {
            std::vector<uint32_t> shown;
            level.Frame([&] {
                // The walk of the cursor at 100 units a second, and the actor on it.
                cursor.SetSpeed(100.0f);
                if (!cursor.IsAtDestination())
                    cursor.Advance(20);
                actor->MoveToCursor();
            });
            EXPECT_TRUE(enginetest::ReadShownPicture(shown, width, height));
            return ChangedColumn(empty, shown, width);
        };
        // Where the actor shows as its cursor passes x 80, 128 and 176.
        auto walkTo = [&](float a_X) {
            float column = -1.0f;
            while (cursor.GetPosition().x < a_X && !cursor.IsAtDestination())
                column = shownAt();
            return column;
        };
        const float at80 = walkTo(80.0f);
        const float at128 = walkTo(128.0f);
        const float at176 = walkTo(176.0f);
        ASSERT_GE(at80, 0.0f);
        EXPECT_LT(at80, at128);
        EXPECT_LT(at128, at176);
        // Halfway along the link, about halfway between on the screen (its
        // light and shadow change the picture a little as it goes).
        EXPECT_NEAR(at128, 0.5f * (at80 + at176), width * 0.03f);
        // Arrived, it stands still on the way point.
        for (int i = 0; i < 60; ++i)
            shownAt();
        EXPECT_TRUE(cursor.IsAtDestination());
        EXPECT_EQ(cursor.GetWayPointId(), CKovoWayPointId(1));
        const float arrived = shownAt();
        EXPECT_GT(arrived, at176);
        EXPECT_EQ(shownAt(), arrived);

        level.m_SubLevel->RemoveGameObject(actor);
        delete actor;
        CKovoActorSettings::DeleteAll();
    }),
              0);
}
