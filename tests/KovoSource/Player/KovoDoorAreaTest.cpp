// A door's area portal on the running engine: while the door stands closed
// the room behind it is not drawn; opening the door opens the area and the
// room's leaves are drawn again, and Hide on a closed door opens it too.
#include "KovoDoorModel.h"

#include "KovoClock.h"
#include "KovoGOFactoryTemplate.h"
#include "KovoSubLevel.h"

#include "RealEngineTestSupport.h"

#include "Engine/EngineWorld.h"

#include <gtest/gtest.h>

using namespace gametest;
using namespace worldtest;

namespace
{
// The camera's room (z 0..256), a doorway filled by the door, and a long
// room behind it that the camera looks into along -z.
const char* const c_Rooms = "room 0 0 0 256 128 256\n"
                            "room 64 0 -16 192 96 0\n"
                            "room 0 0 -768 256 128 -16\n"
                            "door Gate 64 0 -16 192 96 0  0 -96 0  0.2  DoorType=0\n"
                            "start 128 0 200 0\n";

class KovoDoorArea : public enginetest::EngineFolder
{
protected:
    void SetUp() override
    {
        EngineFolder::SetUp();
        PutDrivers(enginetest::SOFTWARE);
    }
};

// The world leaves the last frame drew.
int32_t DrawnLeaves(CRealEngineLevel& a_Level)
{
    World_ClearStatistics(a_Level.m_SubLevel->GetEngineWorld());
    a_Level.Frame();
    int32_t counters[6] = {};
    World_GetStatistics(a_Level.m_SubLevel->GetEngineWorld(), counters);
    return counters[2];
}
} // namespace

TEST_F(KovoDoorArea, ClosedDoorHidesTheRoomBehindIt)
{
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        CRealEngineLevel level("Area.bsp", c_Rooms, [](CRecordingGame& a_Game) {
            a_Game.m_Factories.emplace_back(new CKovoGOFactoryTemplate<CKovoDoorModel, KovoDoorModelEntity>(
                CKovoDoorModel::GetEntityName()));
        });
        ASSERT_TRUE(level.m_Ready);
        auto* gate = dynamic_cast<CKovoDoorModel*>(level.m_SubLevel->FindGameObjectByNaloName("Gate"));
        ASSERT_NE(gate, nullptr);
        EXPECT_TRUE(gate->IsClosed());
        const int32_t closed = DrawnLeaves(level);

        EXPECT_TRUE(gate->OnCommand("open", nullptr, CNSArgList()));
        for (int i = 0; i < 30 && gate->GetState() != CKovoDoorModel::DOOR_OPEN; ++i)
            level.Step();
        EXPECT_EQ(gate->GetState(), CKovoDoorModel::DOOR_OPEN);
        const int32_t open = DrawnLeaves(level);
        EXPECT_LT(closed, open) << "the open door shows the room behind it";

        EXPECT_TRUE(gate->OnCommand("close", nullptr, CNSArgList()));
        for (int i = 0; i < 30 && !gate->IsClosed(); ++i)
            level.Step();
        ASSERT_TRUE(gate->IsClosed());
        EXPECT_EQ(DrawnLeaves(level), closed);

        // A hidden door never closes off the area behind it.
        gate->Hide(true);
        EXPECT_TRUE(gate->IsAreaOpen());
        EXPECT_GT(DrawnLeaves(level), closed);
        gate->Show();
        EXPECT_FALSE(gate->IsDoorAreaOpen());
        EXPECT_EQ(DrawnLeaves(level), closed);
    }), 0);
}
